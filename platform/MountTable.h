#pragma once
// Where a file's mount begins, from the kernel's table of this process's mounts
// (/proc/self/mountinfo): a bind mount of a folder shares its device with the
// folder's own file system, so only the table can say where it starts.

#include <cstdint>
#include <string>
#include <string_view>

// The mount that holds the open file or folder `fd`: 0 or the errno
// (EOPNOTSUPP where the kernel does not tell).
int GetMountId(int fd, std::uint64_t& mountId);

// The mount point of the mount `mountId` in a table laid out as
// /proc/self/mountinfo; empty when the table has no such mount.
std::string FindMountPoint(std::string_view table, std::uint64_t mountId);

// The same, in this process's own table.
std::string FindMountPoint(std::uint64_t mountId);

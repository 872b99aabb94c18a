#pragma once
// Where a chain of symbolic links ends, found by reading one link after the
// other: nothing a link names is opened on the way, so a link to a named pipe
// or a device neither waits nor wakes anything.

#include <string>

// The name `path` stands for once its links are followed, into `end`: `path`
// itself when it is no link, else the last name of its chain, which may name
// nothing yet (a file still to be made there). A link's relative target is
// taken from the link's own folder. 0; ELOOP when the chain circles or runs
// longer than the system follows; else the errno of reading a link.
int FollowLinks(const std::string& path, std::string& end);

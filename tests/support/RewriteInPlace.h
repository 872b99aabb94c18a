#pragma once
// What a tag editor does with "keep the file's time": the file is rewritten in
// place with other bytes of the same size, and its access and write times are
// put back. Only the status change time, which nobody can set, moves on; the
// rewrite is repeated until the file system's clock has ticked past the
// status change the file had before.

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

inline void RewriteInPlaceKeepingTimes(const std::string& path)
{
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0) << path;
    const std::string other(static_cast<std::size_t>(before.st_size), '#');
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    for (struct stat now = before;
         now.st_ctim.tv_sec == before.st_ctim.tv_sec && now.st_ctim.tv_nsec == before.st_ctim.tv_nsec;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
        ASSERT_EQ(::futimens(fd, times), 0);
        ::close(fd);
        ASSERT_EQ(::lstat(path.c_str(), &now), 0);
    }
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

#include "platform/Process.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

int LaunchDetached(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return EINVAL;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t child = 0;
    const int rc = posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ);
    // glibc reports a program that cannot be run as the spawn's own error.
    if (rc != 0)
        return rc;
    // Reap the child when it ends, so it never lingers as a zombie.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return 0;
}

std::string SystemErrorText(int error)
{
    char buffer[256];
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return text ? std::string(text) : std::string("Unknown error");
}

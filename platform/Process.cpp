#include "platform/Process.h"

#include "platform/ChildProcess.h"

#include <cstring>

int LaunchDetached(const std::vector<std::string>& argv)
{
    // The child is reaped when it ends, so it never lingers as a zombie.
    ClChildProcess child;
    return child.Start(argv);
}

std::string SystemErrorText(int error)
{
    char buffer[256];
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return text ? std::string(text) : std::string("Unknown error");
}

/*
 * Each folder comes from an environment variable first, and otherwise from the effective user's
 * password entry or a fixed path under home, with trailing slashes stripped. The documents folder
 * is parsed from user-dirs.dirs in the config folder, which itself depends on XDG_CONFIG_HOME or
 * home. When that file gives no absolute path, the documents folder is home.
 */
#include "platform/SpecialFolders.h"

#include "platform/WholeFile.h"

#include <cstdlib>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace {

// A list of a few folders; anything larger is no such list.
constexpr std::size_t kMaxUserDirsBytes = 1024 * 1024;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string WithoutTrailingSlash(std::string path)
{
    // The size > 1 bound keeps "/" itself, and "/home/user//" becomes "/home/user".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
std::string XdgFolder(const char* variable, const char* fallback)
{
    const std::string value = Environment(variable);
    // A relative value such as "share" is ignored and home plus the fallback is used; with no home
    // the result is empty.
    if (!value.empty() && value.front() == '/')
        return WithoutTrailingSlash(value);
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + fallback;
}

// Reads XDG_DOCUMENTS_DIR="$HOME/Documents" from user-dirs.dirs. Only a
// regular file is read: a pipe at that name would hold the program at start.
std::string DocumentsFromUserDirs()
{
    const std::string config = UserConfigFolder();
    std::string content;
    int error = 0;
    if (config.empty() || !ReadWholeFile(config + "/user-dirs.dirs", kMaxUserDirsBytes, content, error))
        return {};
    std::istringstream file(content);
    const std::string key = "XDG_DOCUMENTS_DIR=";
    for (std::string line; std::getline(file, line);) {
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        // Quotes are dropped only when both ends carry one, and "$HOME/Documents" then becomes the
        // home folder plus "/Documents". A value that stays relative is skipped and later lines
        // are tried.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0)
            value = HomeFolder() + value.substr(5);
        if (!value.empty() && value.front() == '/')
            return WithoutTrailingSlash(value);
    }
    return {};
}

} // namespace

std::string HomeFolder()
{
    const std::string home = Environment("HOME");
    if (!home.empty())
        return WithoutTrailingSlash(home);
    const passwd* entry = getpwuid(geteuid());
    return entry && entry->pw_dir ? WithoutTrailingSlash(entry->pw_dir) : std::string();
}

std::string DocumentsFolder()
{
    const std::string documents = DocumentsFromUserDirs();
    return documents.empty() ? HomeFolder() : documents;
}

std::string TempFolder()
{
    const std::string temp = Environment("TMPDIR");
    return temp.empty() ? std::string("/tmp") : WithoutTrailingSlash(temp);
}

std::string UserDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string UserConfigFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", "/.config");
}

std::vector<std::string> KernelFolders()
{
    return {"/proc", "/sys", "/dev", "/run"};
}

std::string LoginName()
{
    const passwd* entry = getpwuid(geteuid());
    return entry && entry->pw_name ? std::string(entry->pw_name) : std::string();
}

std::string HostName()
{
    char buffer[256] = {};
    // One byte is held back, and the buffer starts zeroed, so it stays terminated even when a long
    // name is cut without a terminator.
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    return buffer;
}

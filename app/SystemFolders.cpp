/*
 * Answers each special-folder question with a fixed path or with a platform helper. No call keeps
 * state, so every call answers afresh.
 */
#include "app/SystemFolders.h"

#include "engine/TextHelpers.h"
#include "platform/SpecialFolders.h"

std::string GetCurrentUserName()
{
    // Only the login name is trimmed of surrounding whitespace; the other names and folders are
    // passed on as the platform gives them.
    return Trim(LoginName());
}

std::string GetLocalComputerName()
{
    return HostName();
}

std::string GetMyDocumentsFolder()
{
    return DocumentsFolder();
}

std::string GetProgramFilesX86Folder()
{
    return "/opt";
}

std::string GetProgramFilesDirFromRegistry()
{
    return "/usr";
}

std::string GetWindowsFolder()
{
    return "/etc";
}

std::string GetSystemFolder()
{
    return "/boot";
}

std::string GetCommonAppDataFolder()
{
    return "/var";
}

std::string GetLocalAppDataFolder()
{
    return UserDataFolder();
}

std::string GetAppDataFolder()
{
    return UserConfigFolder();
}

std::string GetTempFolder()
{
    return TempFolder();
}

std::vector<std::string> GetKernelFolders()
{
    return KernelFolders();
}

#pragma once
// The user and computer names, and the special folders from which the default
// protected folders are built. Folder getters return paths without a trailing "/", or empty text.

#include <string>
#include <vector>

std::string GetCurrentUserName();
std::string GetLocalComputerName();

std::string GetMyDocumentsFolder();           // the XDG documents folder, else home
std::string GetProgramFilesX86Folder();       // "/opt": add-on programs
std::string GetProgramFilesDirFromRegistry(); // "/usr": the installed programs
std::string GetWindowsFolder();               // "/etc": the system's configuration
std::string GetSystemFolder();                // "/boot": the kernel and its loader
std::string GetCommonAppDataFolder();         // "/var": data shared by all users
std::string GetLocalAppDataFolder();          // $XDG_DATA_HOME
std::string GetAppDataFolder();               // $XDG_CONFIG_HOME
std::string GetTempFolder();                  // $TMPDIR or "/tmp"
std::vector<std::string> GetKernelFolders();  // "/proc", "/sys", "/dev", "/run"

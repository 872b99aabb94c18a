#pragma once
// The user's and the system's well-known folders on Linux. Each returns a path
// without a trailing "/", or an empty text when it cannot be found.

#include <string>
#include <vector>

std::string HomeFolder();                 // $HOME, else the password database
std::string DocumentsFolder();            // XDG documents folder, else $HOME
std::string TempFolder();                 // $TMPDIR, else "/tmp"
std::string UserDataFolder();             // $XDG_DATA_HOME, else ~/.local/share
std::string UserConfigFolder();           // $XDG_CONFIG_HOME, else ~/.config
std::vector<std::string> KernelFolders(); // "/proc", "/sys", "/dev", "/run"

std::string LoginName(); // of the effective user
std::string HostName();

#pragma once
// What the command line asks for: an unattended scan ("-autoscan" or
// "--autoscan", in any case), a folder to scan, or a configuration file to open.
// Arguments are read as the bytes the system gives, so any folder name works.
// "/" begins a path here, never a switch.

#include <string>
#include <vector>

class ClCommandLineInfo {
public:
    enum class ShellCommand { FileNew, FileOpen };

    // Parses every argument after the program's name.
    void ParseCommandLine(const std::vector<std::string>& arguments);
    // One argument; `flag` when it began with "-" or "--", and then `param` is
    // the text after them. `last` for the final argument.
    void ParseParam(const std::string& param, bool flag, bool last);

    bool m_bAutoScan = false;
    bool m_bScanFolder = false;
    // Absolute, with one trailing "/".
    std::string m_strScanFolder;
    ShellCommand m_nShellCommand = ShellCommand::FileNew;
    // The configuration file to open, absolute.
    std::string m_strFileName;

private:
    void ParseParamNotFlag(const std::string& param);
    void ParseLast(bool last);
};

// The path made absolute from the current folder, without "." parts or repeated "/".
std::string MakeAbsolutePath(const std::string& path);

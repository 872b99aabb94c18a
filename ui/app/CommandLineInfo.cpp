#include "ui/app/CommandLineInfo.h"

#include "engine/PathHelpers.h"
#include "engine/TextHelpers.h"

#include <filesystem>
#include <system_error>

namespace {

// Asked of the normalised path: repeated "/" can make a name longer than the
// system takes, though the folder it names is short.
bool IsExistingFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(std::filesystem::path(MakeAbsolutePath(path)), error);
}

} // namespace

std::string MakeAbsolutePath(const std::string& path)
{
    std::error_code error;
    const std::string joined =
        path.starts_with('/') ? path : std::filesystem::current_path(error).string() + "/" + path;
    std::string absolute;
    std::size_t start = 0;
    while (start <= joined.size()) {
        const std::size_t end = std::min(joined.find('/', start), joined.size());
        const std::string part = joined.substr(start, end - start);
        // ".." stays: with links in the path only the system knows where it leads.
        if (!part.empty() && part != ".")
            absolute += "/" + part;
        start = end + 1;
    }
    if (absolute.empty() || joined.ends_with('/'))
        absolute += "/";
    return absolute;
}

void ClCommandLineInfo::ParseCommandLine(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool last = i + 1 == arguments.size();
        // A lone "-" (or "--") is no switch: it is handed on as a name.
        if (argument.starts_with("--") && argument.size() > 2)
            ParseParam(argument.substr(2), true, last);
        else if (argument.starts_with('-') && !argument.starts_with("--") && argument.size() > 1)
            ParseParam(argument.substr(1), true, last);
        else
            ParseParam(argument, false, last);
    }
}

void ClCommandLineInfo::ParseParam(const std::string& param, bool flag, bool last)
{
    // An empty argument names nothing (it would otherwise stand for the
    // current folder as a file to open).
    if (!flag && param.empty()) {
        ParseLast(last);
        return;
    }
    if (flag) {
        if (EqualsNoCase(param, "autoscan"))
            m_bAutoScan = true;
    } else if (IsExistingFolder(param)) {
        m_bScanFolder = true;
        m_strScanFolder = WithTrailingSeparator(MakeAbsolutePath(param));
    } else {
        ParseParamNotFlag(param);
    }
    ParseLast(last);
}

void ClCommandLineInfo::ParseParamNotFlag(const std::string& param)
{
    // The first name is the set-up to open; further names are ignored.
    if (m_strFileName.empty())
        m_strFileName = MakeAbsolutePath(param);
}

void ClCommandLineInfo::ParseLast(bool last)
{
    if (last && !m_strFileName.empty())
        m_nShellCommand = ShellCommand::FileOpen;
}

/*
 * Builds the text of a shared-mime-info package and a desktop entry for the ".kvr" type, and
 * writes each into the user's data folder only when it is missing. RegisterShellFileTypes derives
 * both paths from the data folder and writes the package first. Only when that write succeeds does
 * it ask update-mime-database to rebuild the database. It then writes the entry, whose Exec line
 * passes the program path through QuoteExecArgument and then EscapeStringValue.
 */
#include "ui/app/FileTypeRegistration.h"

#include "app/ProductInfo.h"
#include "engine/PathHelpers.h"
#include "engine/TextHelpers.h"
#include "platform/FilePath.h"
#include "platform/Process.h"
#include "platform/WholeFile.h"

#include <string_view>

namespace {

// Any one of these characters puts the whole Exec argument in double quotes; an empty argument is
// quoted too.
constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";

bool WriteNewFile(const std::string& path, const std::string& text)
{
    // No write is tried when the folder tree for the path cannot be made.
    if (!CreateDirectoryTree(path))
        return false;
    int error = 0;
    // The error code is dropped: callers see only success or failure.
    return WriteFileReplacing(path, text, error);
}

// The escapes of a string value: backslash, line break, tab and carriage return.
std::string EscapeStringValue(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

} // namespace

std::string MimePackagePath(const std::string& dataHome)
{
    return WithTrailingSeparator(dataHome) + "mime/packages/orvantis-kelvaron.xml";
}

std::string DesktopEntryPath(const std::string& dataHome)
{
    return WithTrailingSeparator(dataHome) + "applications/orvantis-kelvaron.desktop";
}

std::string MimePackageText()
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"") +
        kKelvaronMimeType +
        "\">\n"
        "    <comment>Kelvaron Files</comment>\n"
        "    <glob pattern=\"*.kvr\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
}

std::string DesktopEntryText(const std::string& programPath)
{
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=") +
        kProductName +
        "\n"
        "Comment=Find duplicate files and get rid of them\n"
        "Exec=" +
        QuoteExecArgument(programPath) +
        " %f\n"
        "MimeType=" +
        kKelvaronMimeType +
        ";\n"
        "Terminal=false\n"
        "Categories=Utility;FileTools;\n";
}

std::string QuoteExecArgument(const std::string& argument)
{
    std::string quoted;
    // Example: "/opt/my app/run" holds a space and comes out quoted, while "50%" becomes "50%%"
    // whether quoted or not.
    const bool needsQuotes = argument.empty() || argument.find_first_of(kReservedInExec) != std::string::npos;
    for (const char c : argument) {
        if (c == '%')
            quoted += "%%";
        else if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\'))
            quoted += std::string("\\") + c;
        else
            quoted += c;
    }
    // String escaping runs last, so the backslash put before a "$" inside quotes is doubled too:
    // "$" ends up in the file as two backslashes and "$".
    return EscapeStringValue(needsQuotes ? "\"" + quoted + "\"" : quoted);
}

bool RegisterShellFileTypes(const std::string& dataHome, const std::string& programPath)
{
    if (dataHome.empty())
        return false;
    const std::string package = MimePackagePath(dataHome);
    // A package already present is neither rewritten nor followed by a database rebuild.
    if (!PathExists(package) && WriteNewFile(package, MimePackageText())) {
        // The desktop learns new types from the database built out of the packages.
        LaunchDetached({"update-mime-database", WithTrailingSeparator(dataHome) + "mime"});
    }
    const std::string entry = DesktopEntryPath(dataHome);
    if (!PathExists(entry) && IsUtf8(programPath))
        WriteNewFile(entry, DesktopEntryText(programPath));
    // Presence is checked, not what this call wrote, so an entry skipped for a non-UTF-8 path
    // gives false.
    return PathExists(package) && PathExists(entry);
}

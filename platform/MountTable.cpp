/*
 * GetMountId asks statx for the mount id of an open descriptor, and FindMountPoint scans a table
 * laid out like mountinfo one line at a time. It reads each line's first field as a decimal number
 * and, on the line whose number matches, returns the fifth field with its octal escapes undone.
 * The overload without a table reads this process's own table whole and hands it to the same scan.
 */
#include "platform/MountTable.h"

#include "platform/WholeFile.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

namespace {

bool IsOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// The table writes blanks, tabs, line ends and backslashes in a mount point
// as "\" and three octal digits.
std::string Unescape(std::string_view field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // The bound i + 3 < size keeps all three digits inside the field, and a backslash without
        // three octal digits after it is copied as it stands. For example, "a\040b" gives "a b",
        // since 0, 4 and 0 make 32.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) && IsOctalDigit(field[i + 2]) &&
            IsOctalDigit(field[i + 3])) {
            text += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// The field `index` (from 0) of a line whose fields are separated by one blank.
std::string_view Field(std::string_view line, int index)
{
    // A line with too few blanks gives an empty field, and an empty id never parses, so such a
    // line never matches.
    for (; index > 0; --index) {
        const auto blank = line.find(' ');
        if (blank == std::string_view::npos)
            return {};
        line.remove_prefix(blank + 1);
    }
    return line.substr(0, line.find(' '));
}

} // namespace

int GetMountId(int fd, std::uint64_t& mountId)
{
    struct statx status {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &status) != 0)
        return errno;
    if ((status.stx_mask & STATX_MNT_ID) == 0)
        return EOPNOTSUPP;
    mountId = status.stx_mnt_id;
    return 0;
}

std::string FindMountPoint(std::string_view table, std::uint64_t mountId)
{
    while (!table.empty()) {
        const auto end = table.find('\n');
        const std::string_view line = table.substr(0, end);
        // A last line with no newline is taken whole, so the loop always ends.
        table.remove_prefix(end == std::string_view::npos ? table.size() : end + 1);
        const std::string_view id = Field(line, 0);
        std::uint64_t value = 0;
        const auto [last, error] = std::from_chars(id.data(), id.data() + id.size(), value);
        // The whole field must be digits, so an id like "12x" is passed over.
        if (error == std::errc() && last == id.data() + id.size() && value == mountId)
            return Unescape(Field(line, 4));
    }
    return {};
}

std::string FindMountPoint(std::uint64_t mountId)
{
    std::string table;
    int error = 0;
    if (!ReadWholeFile("/proc/self/mountinfo", std::numeric_limits<std::size_t>::max(), table, error))
        return {};
    return FindMountPoint(table, mountId);
}

#pragma once
// A document being written or read line by line.

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

class ClTextArchive {
public:
    // Writing into `out`.
    explicit ClTextArchive(std::ostream& out) : m_out(&out) {}
    // Reading from `in`.
    explicit ClTextArchive(std::istream& in) : m_in(&in) {}

    bool IsStoring() const { return m_out != nullptr; }

    // Writes the text as it is; line ends are the caller's.
    void WriteString(std::string_view text) { m_out->write(text.data(), static_cast<std::streamsize>(text.size())); }
    // The next line without its "\n" or "\r\n"; false at the end.
    bool ReadString(std::string& line);

private:
    std::ostream* m_out = nullptr;
    std::istream* m_in = nullptr;
};

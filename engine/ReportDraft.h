#pragma once
// One report file written out of sight: a new hidden file in the report
// folder, which gets the report's name only once it was written whole, and
// only while nothing stands at that name. Whatever is there (another scan's
// report, a link, a named pipe, a folder) is never replaced, opened, written
// through or waited on; a report cut short by a full disk never stands.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class ClReportDraft {
public:
    // Makes the hidden file in the folder of `path`, and that folder with its
    // parents first when it is missing.
    explicit ClReportDraft(const std::string& path);
    // A draft that never got a name leaves nothing behind.
    ~ClReportDraft();
    ClReportDraft(ClReportDraft&& other) noexcept;
    ClReportDraft& operator=(ClReportDraft&&) = delete;
    ClReportDraft(const ClReportDraft&) = delete;
    ClReportDraft& operator=(const ClReportDraft&) = delete;

    // The hidden file could be made in the report folder.
    bool IsMade() const { return m_made; }
    // Made, and every write, flush and close succeeded: only such a draft
    // can be put in place.
    bool IsWhole() const { return m_made && m_error == 0; }
    // 0 while every step succeeded, else the errno of the first that failed.
    int Error() const { return m_error; }
    // Why a write failed, in the system's own words; empty when none did.
    const std::string& FailureText() const { return m_failureText; }

    // Writes the text with CR LF line ends; a failure throws the system's error.
    void Write(std::string_view text);
    // Buffered bytes reach the disk only here, so a full disk often shows up
    // here; a failure throws the system's error.
    void Close();
    // Keeps a failure caught while writing, its errno and why, and removes the
    // hidden file at once: what was written is no report, and it holds no
    // room while the user is told of it.
    void Fail(int error, std::string reason);

    // Gives the hidden file, written whole and closed, the name `path` unless
    // something stands there: 0, EEXIST when the name is taken, the errno of
    // the rename, or that of the failure that left the draft not whole.
    int PutInPlace(const std::string& path);
    // Takes the file back from its name to its hidden one: 0 or the errno.
    int TakeBack();
    // The name the file stands under; empty while it has none.
    const std::string& PlacedPath() const { return m_placedPath; }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    // Closes the file and removes the hidden file unless it got its name.
    void Discard();

    bool m_made = false;
    std::string m_temporary;
    std::string m_placedPath;
    std::unique_ptr<std::FILE, Closer> m_file;
    int m_error = 0;
    std::string m_failureText;
};

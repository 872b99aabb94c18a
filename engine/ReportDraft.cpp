#include "engine/ReportDraft.h"

#include "engine/PathHelpers.h"
#include "platform/FileDescriptor.h"
#include "platform/FileMover.h"
#include "platform/TemporaryFile.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

// Report files are text files with CR LF line ends.
std::string WithCrLf(std::string_view text)
{
    std::string converted;
    converted.reserve(text.size() + text.size() / 32);
    for (const char c : text) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return converted;
}

// Makes the report's folder when it is missing: 0 when it is there, else the
// errno of the step that failed.
int MakeMissingFolderOf(const std::string& path)
{
    const std::string folder = GetFileFolderPrefix(path);
    // A bare file name has no folder to create.
    if (folder.find('/') == std::string::npos)
        return 0;
    int error = 0;
    CreateFolderPath(folder, error);
    return error;
}

} // namespace

ClReportDraft::ClReportDraft(const std::string& path)
{
    if (const int error = MakeMissingFolderOf(path)) {
        m_error = error;
        return;
    }
    ClFileDescriptor fd(CreateTemporaryBeside(path, m_temporary));
    if (!fd.IsOpen()) {
        m_error = errno != 0 ? errno : EIO;
        m_temporary.clear();
        return;
    }
    m_file.reset(::fdopen(fd.Get(), "wb"));
    if (!m_file) {
        // Nothing can be written into it: it must not stand as an empty report.
        m_error = errno != 0 ? errno : EIO;
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return;
    }
    fd.Release();
    m_made = true;
}

ClReportDraft::~ClReportDraft()
{
    Discard();
}

ClReportDraft::ClReportDraft(ClReportDraft&& other) noexcept
    : m_made(other.m_made),
      m_temporary(std::exchange(other.m_temporary, {})),
      m_placedPath(std::move(other.m_placedPath)),
      m_file(std::move(other.m_file)),
      m_error(other.m_error),
      m_failureText(std::move(other.m_failureText))
{
}

void ClReportDraft::Write(std::string_view text)
{
    const std::string converted = WithCrLf(text);
    if (std::fwrite(converted.data(), 1, converted.size(), m_file.get()) != converted.size())
        throw std::system_error(errno, std::generic_category());
}

void ClReportDraft::Close()
{
    if (std::fclose(m_file.release()) != 0)
        throw std::system_error(errno, std::generic_category());
}

void ClReportDraft::Fail(int error, std::string reason)
{
    m_error = error != 0 ? error : EIO;
    m_failureText = std::move(reason);
    Discard();
}

void ClReportDraft::Discard()
{
    m_file.reset();
    if (!m_temporary.empty() && m_placedPath.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

int ClReportDraft::PutInPlace(const std::string& path)
{
    // A draft still open has not been flushed: its end may be missing.
    if (m_file) {
        try {
            Close();
        } catch (const std::system_error& error) {
            Fail(error.code().value(), error.code().message());
        }
    }
    if (!IsWhole())
        return m_error != 0 ? m_error : EIO;
    if (const int error = RenameNoReplace(AT_FDCWD, m_temporary, AT_FDCWD, path))
        return error;
    m_placedPath = path;
    return 0;
}

int ClReportDraft::TakeBack()
{
    if (m_placedPath.empty())
        return 0;
    if (const int error = RenameNoReplace(AT_FDCWD, m_placedPath, AT_FDCWD, m_temporary))
        return error;
    m_placedPath.clear();
    return 0;
}

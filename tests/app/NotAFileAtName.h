#pragma once
// Something that is not a file, made at a name in a test's own temporary
// folder: a named pipe, a character device node, or a link to either (its
// target beside it). The node takes the null device's numbers, so a program
// that wrongly opened it would read nothing and write nowhere; no system
// device is ever named.

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>

class NotAFileAtName {
public:
    enum Kind { pipe, linkToPipe, device, linkToDevice };
    static constexpr Kind kKinds[] = {pipe, linkToPipe, device, linkToDevice};

    NotAFileAtName(Kind kind, std::string path) : m_kind(kind), m_path(std::move(path)) {}

    const char* What() const
    {
        static constexpr const char* kWhat[] = {"a named pipe", "a link to a named pipe", "a device node",
                                                "a link to a device node"};
        return kWhat[m_kind];
    }

    // Puts it in place of whatever stands at the name. False when the system
    // refuses (a device node needs the right to make one).
    bool Make() const
    {
        std::filesystem::remove(m_path);
        const std::string target = Target();
        const int made = IsDevice() ? ::mknod(target.c_str(), S_IFCHR | 0600, makedev(1, 3))
                                    : ::mkfifo(target.c_str(), 0600);
        if (made != 0)
            return false;
        if (IsLink())
            std::filesystem::create_symlink(target, m_path);
        return true;
    }

    // True while the name still holds what Make put there.
    bool Unchanged() const
    {
        namespace fs = std::filesystem;
        if (IsLink() && !(fs::is_symlink(fs::symlink_status(m_path)) && fs::read_symlink(m_path) == Target()))
            return false;
        const fs::file_status status = fs::symlink_status(Target());
        return IsDevice() ? fs::is_character_file(status) : fs::is_fifo(status);
    }

private:
    bool IsLink() const { return m_kind == linkToPipe || m_kind == linkToDevice; }
    bool IsDevice() const { return m_kind == device || m_kind == linkToDevice; }
    std::string Target() const { return IsLink() ? m_path + ".target" : m_path; }

    Kind m_kind;
    std::string m_path;
};

#pragma once
// Makes a folder read-only for the life of the object: a read-only bind mount
// of the folder onto itself where this process may mount (root, whom
// permissions do not stop), else its write permissions taken away where that
// stops this process. Available() is false when neither holds here, and the
// test then skips. Error() is the errno a write into the folder gives.

#include <cerrno>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder) : m_folder(std::move(folder))
    {
        if (::mount(m_folder.c_str(), m_folder.c_str(), nullptr, MS_BIND, nullptr) == 0) {
            m_mounted = true;
            if (::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0)
                m_error = EROFS;
            return;
        }
        struct stat status {};
        if (::geteuid() == 0 || ::stat(m_folder.c_str(), &status) != 0)
            return;
        m_oldMode = status.st_mode & 07777;
        m_chmodded = ::chmod(m_folder.c_str(), 0555) == 0;
        if (m_chmodded && ::access(m_folder.c_str(), W_OK) != 0)
            m_error = EACCES;
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
        if (m_chmodded)
            ::chmod(m_folder.c_str(), m_oldMode);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Available() const { return m_error != 0; }
    int Error() const { return m_error; }

private:
    std::string m_folder;
    bool m_mounted = false;
    bool m_chmodded = false;
    mode_t m_oldMode = 0;
    int m_error = 0;
};

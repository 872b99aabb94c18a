#pragma once
// A scratch folder on a file system other than the temporary trees' one
// (/dev/shm where it is a separate mount), for moves that cannot rename.
// Removed with everything in it when it goes; Available() is false when no
// such file system exists here, and the test then skips.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

class OtherFileSystem {
public:
    explicit OtherFileSystem(const std::filesystem::path& thisSide)
    {
        std::string pattern = "/dev/shm/kelvaron-test-XXXXXX";
        if (!OnDifferentDevices("/dev/shm", thisSide) || !::mkdtemp(pattern.data()))
            return;
        m_root = pattern;
    }
    ~OtherFileSystem()
    {
        std::error_code ignored;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ignored);
    }
    OtherFileSystem(const OtherFileSystem&) = delete;
    OtherFileSystem& operator=(const OtherFileSystem&) = delete;

    bool Available() const { return !m_root.empty(); }
    const std::filesystem::path& Root() const { return m_root; }

private:
    static bool OnDifferentDevices(const std::filesystem::path& a, const std::filesystem::path& b)
    {
        struct stat first {};
        struct stat second {};
        return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev != second.st_dev;
    }

    std::filesystem::path m_root;
};

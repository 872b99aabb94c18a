/*
 * Creates a private folder under the system temp directory for one test object and removes it,
 * with everything in it, when the object goes. Write and WriteSized put files at paths relative to
 * that root and create any parent folders; MakeFolder creates folders. Each of them returns the
 * full path. The destructor first gives owner permissions back to every folder, so a test that
 * made one read-only does not block the removal.
 */
#include "support/TempTree.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

TempTree::TempTree()
{
    // mkdtemp replaces the six X's in place, so the pattern string is also the buffer that
    // receives the created folder's name.
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvaron-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
}

TempTree::~TempTree()
{
    // Every call here uses the error_code overloads, so the destructor never throws; whatever
    // cannot be removed is left behind.
    std::error_code ignored;
    // Give back any permission a test took away, so everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(
             m_root, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Links are skipped so that no permission changes outside the tree. A folder gets its
        // permissions back before the next increment tries to descend into it.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    // The iterator never yields the root itself, so the root gets its permissions back here.
    std::filesystem::permissions(m_root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(m_root, ignored);
}

std::string TempTree::Write(const std::string& relative, const std::string& content)
{
    const auto path = m_root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

std::string TempTree::WriteSized(const std::string& relative, std::uint64_t size, unsigned seed)
{
    std::string content(size, '\0');
    // Each byte is the top 8 bits of a 32-bit linear congruential step that wraps modulo 2^32. For
    // seed 0 the state starts at 1, the first step gives 1015568748, and so the first byte is 60.
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : content) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return Write(relative, content);
}

std::string TempTree::MakeFolder(const std::string& relative)
{
    const auto path = m_root / relative;
    std::filesystem::create_directories(path);
    return path.string() + "/";
}

#pragma once
// A temporary folder tree for tests, removed with everything in it when it goes.

#include <cstdint>
#include <filesystem>
#include <string>

class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    // The root as the engine stores folders: with one trailing "/".
    std::string Folder() const { return m_root.string() + "/"; }
    std::string PathOf(const std::string& relative) const { return (m_root / relative).string(); }

    // Creates the file (and its folders) with the given bytes; returns its path.
    std::string Write(const std::string& relative, const std::string& content);
    // Creates a file of `size` bytes filled from `seed`: equal seeds, equal bytes.
    std::string WriteSized(const std::string& relative, std::uint64_t size, unsigned seed);
    std::string MakeFolder(const std::string& relative);

private:
    std::filesystem::path m_root;
};

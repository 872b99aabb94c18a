// kelvaron-recycle-bench: recycles many files the way the Recycle command does
// and prints the time it took.
//
// Makes COUNT empty files (default 100000) in a new temporary folder, 1000 to a
// folder under the same 1000 names, so that most names meet an earlier file of
// their name in the trash. The trash is a new one inside that folder
// (XDG_DATA_HOME points there). Everything is removed at the end.

#include "app/FileOperations.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kDefaultCount = 100000;
constexpr std::size_t kFilesPerFolder = 1000;

// The files as a scan would have recorded them.
bool MakeFiles(const fs::path& root, std::size_t count, ClFileOperationPaths& paths)
{
    char name[32];
    for (std::size_t i = 0; i < count; ++i) {
        const fs::path folder = root / ("folder-" + std::to_string(i / kFilesPerFolder));
        if (i % kFilesPerFolder == 0)
            fs::create_directories(folder);
        std::snprintf(name, sizeof name, "file-%03zu.txt", i % kFilesPerFolder);
        const std::string path = (folder / name).string();
        std::FILE* file = std::fopen(path.c_str(), "w");
        struct stat status {};
        if (!file || std::fclose(file) != 0 || ::stat(path.c_str(), &status) != 0)
            return false;
        const FileTime written = static_cast<FileTime>(status.st_mtim.tv_sec + 11644473600LL) * 10000000u +
            static_cast<FileTime>(status.st_mtim.tv_nsec) / 100u;
        const FileTime changed = static_cast<FileTime>(status.st_ctim.tv_sec + 11644473600LL) * 10000000u +
            static_cast<FileTime>(status.st_ctim.tv_nsec) / 100u;
        paths.m_sources.push_back({path, 0, written, status.st_dev, status.st_ino, changed, {}});
    }
    return true;
}

std::size_t CountArgument(int argc, char** argv)
{
    if (argc < 2)
        return kDefaultCount;
    const std::string_view text = argv[1];
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() ? count : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t count = CountArgument(argc, argv);
    if (count == 0) {
        std::fprintf(stderr, "usage: kelvaron-recycle-bench [COUNT]\n");
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "kelvaron-recycle-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    const fs::path root = pattern;
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);

    ClFileOperationPaths paths;
    int status = 1;
    if (MakeFiles(root / "files", count, paths)) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<bool> gone = DeleteFilesWithShell(paths, false);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::size_t recycled = 0;
        for (const bool one : gone)
            recycled += one;
        std::printf("recycled %zu of %zu files in %.2f s\n", recycled, count, elapsed.count());
        status = recycled == count ? 0 : 1;
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return status;
}

// The main of every user-interface test program: the home, data, configuration
// and cache folders point into a temporary folder before Qt reads them, so no
// test touches the user's own settings, trash or desktop entries; then one
// QApplication lives for the whole run, on the offscreen platform unless the
// environment names another.

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path MakeSandboxHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvaron-ui-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

void PointUserFoldersAt(const std::filesystem::path& home)
{
    const auto set = [&](const char* name, const char* sub) {
        const auto folder = home / sub;
        std::filesystem::create_directories(folder);
        ::setenv(name, folder.c_str(), 1);
    };
    set("HOME", "home");
    set("XDG_CONFIG_HOME", "home/.config");
    set("XDG_DATA_HOME", "home/.local/share");
    set("XDG_CACHE_HOME", "home/.cache");
    set("XDG_RUNTIME_DIR", "runtime");
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    ::setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen", 1);
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path home = MakeSandboxHome();
    PointUserFoldersAt(home);
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        QApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}

// kelvaron-close-bench: how long the program lives on after its window is
// closed during a paused scan, and when it saves its settings.
//
// Makes three sparse files of 100 GB (equal, so every byte must be read) in a
// new folder (KELVARON_BENCH_DIR chooses where), and starts the program in a
// child process as the program's own main does, on Qt's offscreen platform
// unless QT_QPA_PLATFORM says otherwise, with its settings in that folder and
// the folder given on its command line. Once the scan has brought in 256 MiB
// (or after 5 s) the child pauses it and closes the window. The parent prints the time from the
// close to the end of the child, the time from the close to the last write of
// the settings file, and the child's processor time. Everything is removed at
// the end.
//
//   kelvaron-close-bench [METHOD]   (the comparison method, 0 to 9; 3 when not given)

#include "app/AppSettings.h"
#include "app/CommandIds.h"
#include "app/KelvaronDoc.h"
#include "app/UpdateChecker.h"
#include "ui/app/CommandLineInfo.h"
#include "ui/app/KelvaronApp.h"

#include <QApplication>
#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

// The pictures live in a static library: registered by name, at global scope.
static void InitProgramResources()
{
    Q_INIT_RESOURCE(kelvaron);
}

namespace {

constexpr std::uint64_t kFileSize = 100'000'000'000;
constexpr std::uint64_t kReadBeforeClose = 256ull << 20;
constexpr std::chrono::seconds kLongestWait{5};

using Clock = std::chrono::system_clock;

// The bytes this process has brought in: by read calls, and by the pages its
// mappings have faulted in (the mapping methods read no other way).
std::uint64_t BytesBroughtIn()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    std::uint64_t bytesRead = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            bytesRead = value;
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return bytesRead + static_cast<std::uint64_t>(usage.ru_minflt) * static_cast<std::uint64_t>(::getpagesize());
}

double SecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void WriteSettings(const fs::path& work, const std::string& method)
{
    const fs::path config = work / "home/.config/Orvantis";
    fs::create_directories(config);
    std::ofstream file(config / "Kelvaron.conf");
    // The folder may lie in a protected system folder: no protected folders here.
    file << "[KELVAR]\nEnableAutoUpdate=0\nChecksumMethod=" << method << "\nReportDir=" << (work / "reports").string()
         << "/\nScanProtectFoldersInReg=1\nScanProtectFolderCount=0\n";
}

// The child: the program as its main runs it, closed by the timer below.
int RunProgram(const fs::path& work, int closedFd)
{
    const std::string home = (work / "home").string();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "kelvaron";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    InitProgramResources();
    ClCommandLineInfo commandLine;
    commandLine.ParseCommandLine({(work / "files").string()});
    ClKelvaronApp app(GetAppSettings(), GetUpdateChecker());
    app.SetSplashWait(0);
    if (!app.InitInstance(commandLine))
        return 1;
    const std::uint64_t readAtStart = BytesBroughtIn();
    const Clock::time_point startedAt = Clock::now();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A mapping faults in many pages at a time, so its count lags: a few seconds also do.
        if (BytesBroughtIn() - readAtStart < kReadBeforeClose && Clock::now() - startedAt < kLongestWait)
            return;
        poll.stop();
        app.Document()->OnCommand(ID_SCAN_PAUSE);
        // The moment of the close, as this process sees it.
        const auto closedAt = Clock::now().time_since_epoch().count();
        if (::write(closedFd, &closedAt, sizeof closedAt) != sizeof closedAt)
            std::perror("write");
        app.OnAppExit();
    });
    poll.start(10);
    QApplication::exec();
    return app.ExitInstance();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string method = argc > 1 ? argv[1] : "3";
    const char* base = std::getenv("KELVARON_BENCH_DIR");
    std::string pattern =
        (fs::path(base ? base : fs::temp_directory_path().string()) / "kelvaron-close-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path work = pattern;
    fs::create_directories(work / "files");
    for (const char* file : {"one.vhd", "two.vhd", "three.vhd"}) {
        std::ofstream(work / "files" / file).close();
        fs::resize_file(work / "files" / file, kFileSize);
    }
    WriteSettings(work, method);
    const fs::path settingsFile = work / "home/.config/Orvantis/Kelvaron.conf";

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        std::perror("pipe");
        return 1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::_Exit(RunProgram(work, pipeFds[1]));
    }
    ::close(pipeFds[1]);
    Clock::rep closedTicks = 0;
    const bool sawClose = ::read(pipeFds[0], &closedTicks, sizeof closedTicks) == sizeof closedTicks;
    const Clock::time_point closedAt{Clock::duration(closedTicks)};
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const Clock::time_point endedAt = Clock::now();

    struct stat settings {};
    ::stat(settingsFile.c_str(), &settings);
    const Clock::time_point savedAt{std::chrono::duration_cast<Clock::duration>(
        std::chrono::seconds(settings.st_mtim.tv_sec) + std::chrono::nanoseconds(settings.st_mtim.tv_nsec))};
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;

    if (!sawClose)
        std::printf("the program ended before its window was closed (exit status %d)\n", status);
    else
        std::printf("method %s: process ended %.3f s after the close; settings saved %.3f s after the close; "
                    "processor time %.2f s; exit status %d\n",
                    method.c_str(), SecondsBetween(closedAt, endedAt), SecondsBetween(closedAt, savedAt), cpu,
                    WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return sawClose && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

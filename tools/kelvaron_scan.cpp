// kelvaron-scan: runs one duplicate scan without a window, exactly as the program
// starts it, and prints the groups it found. Used to compare with other finders.

#include "engine/MessageTarget.h"
#include "engine/PathHelpers.h"
#include "engine/ScanEngine.h"
#include "engine/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr int kExitBadArguments = 2;
constexpr int kDefaultMethod = 3;

const char* const kUsage =
    "usage: kelvaron-scan [--method N] [--min BYTES] [--max BYTES] [--include MASKS]\n"
    "                     [--exclude MASKS] [--report-dir DIR] FOLDER...\n"
    "  MASKS are wildcard masks separated by \"|\" or \";\". Without --report-dir the\n"
    "  reports go to a new temporary folder.\n";

struct ScanOptions {
    int method = kDefaultMethod;
    std::optional<std::uint64_t> minSize;
    std::optional<std::uint64_t> maxSize;
    std::vector<std::string> includeMasks;
    std::vector<std::string> excludeMasks;
    std::optional<std::string> reportDir;
    std::vector<std::string> folders;
};

// The worker blocks in every send until it returns, so everything is answered at
// once on the worker's own thread; there is no window to wait for.
class ConsoleTarget : public ClMessageTarget {
public:
    std::intptr_t SendMessage(unsigned message, std::uintptr_t, std::intptr_t lParam) override
    {
        if (message == WM_STATUS_TEXT && lParam) {
            const std::lock_guard lock(m_mutex);
            m_lastStatus = reinterpret_cast<const char*>(lParam);
        }
        return 0;
    }

    void PostMessage(unsigned, std::uintptr_t, std::intptr_t) override {}

    int MessageBox(const std::string& text, unsigned) override
    {
        std::fprintf(stderr, "kelvaron-scan: message: %s\n", text.c_str());
        return IDOK;
    }

    void WaitWhileHandlingMessages(const std::function<bool()>& done) override
    {
        while (!done())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::string LastStatus() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lastStatus;
    }

private:
    mutable std::mutex m_mutex;
    std::string m_lastStatus;
};

// The whole text as a decimal number, or nothing.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Masks as a filter's text holds them: separated by ";" (or "|", as in a pattern).
std::vector<std::string> SplitMasks(std::string_view text)
{
    std::vector<std::string> masks;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = std::min(text.find_first_of("|;", start), text.size());
        const std::string mask = Trim(text.substr(start, end - start));
        if (!mask.empty())
            masks.push_back(mask);
        start = end + 1;
    }
    return masks;
}

// Applies one "--name value" option; false when the name or the value is wrong.
bool ApplyOption(std::string_view name, std::string_view value, ScanOptions& options)
{
    if (name == "--method") {
        const auto method = ParseNumber<int>(value);
        if (!method)
            return false;
        options.method = *method;
    } else if (name == "--min" || name == "--max") {
        const auto bytes = ParseNumber<std::uint64_t>(value);
        if (!bytes)
            return false;
        (name == "--min" ? options.minSize : options.maxSize) = *bytes;
    } else if (name == "--include") {
        options.includeMasks = SplitMasks(value);
    } else if (name == "--exclude") {
        options.excludeMasks = SplitMasks(value);
    } else if (name == "--report-dir") {
        options.reportDir = WithTrailingSeparator(std::string(value));
    } else {
        return false;
    }
    return true;
}

std::optional<ScanOptions> ParseArguments(int argc, char** argv)
{
    ScanOptions options;
    int i = 1;
    for (; i < argc && std::string_view(argv[i]).starts_with("--"); i += 2) {
        if (std::string_view(argv[i]) == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc || !ApplyOption(argv[i], argv[i + 1], options))
            return std::nullopt;
    }
    for (; i < argc; ++i)
        options.folders.push_back(WithTrailingSeparator(argv[i]));
    if (options.folders.empty())
        return std::nullopt;
    return options;
}

std::optional<std::string> MakeTemporaryReportDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvaron-reports-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return std::nullopt;
    return pattern + "/";
}

// Sets the engine's inputs as the program's Start command does.
void ConfigureEngine(ClScanEngine& engine, const ScanOptions& options, const std::string& reportDir)
{
    engine.ClearResults();
    engine.SetReportDir(reportDir);
    engine.m_includeFolders = options.folders;
    engine.m_excludeFolders.clear();
    engine.m_protectedFolders.clear();
    engine.m_includeMasks = options.includeMasks;
    engine.m_excludeMasks = options.excludeMasks;
    engine.m_minSizeOn = options.minSize.has_value();
    engine.m_minSize = options.minSize.value_or(0);
    engine.m_maxSizeOn = options.maxSize.has_value();
    engine.m_maxSize = options.maxSize.value_or(0);
    engine.m_comparisonMethod = options.method;
}

// Each file's path on a line of its own, a blank line between groups.
void PrintGroups(const ClScanEngine& engine)
{
    std::string text;
    std::int32_t previousGroup = 0;
    bool first = true;
    for (const auto& record : engine.m_results) {
        if (!first && record->m_group != previousGroup)
            text += '\n';
        text += record->Path();
        text += '\n';
        previousGroup = record->m_group;
        first = false;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void PrintStatistics(const ClScanEngine& engine, const ConsoleTarget& target, double elapsedSeconds)
{
    const ClScanStatistics& s = engine.m_statistics;
    std::fprintf(stderr,
                 "files walked:    %d (%s)\n"
                 "groups:          %d (%s original)\n"
                 "duplicates:      %d (%s wasted)\n"
                 "result files:    %d (%s)\n"
                 "summary report:  %s\n"
                 "detailed report: %s\n"
                 "%s\n"
                 "elapsed:         %.3f s\n",
                 s.m_filesWalked, FormatFileSize(s.m_bytesWalked).c_str(), s.m_groupCount,
                 FormatFileSize(s.m_originalBytes).c_str(), s.m_duplicateCount, FormatFileSize(s.m_wastedBytes).c_str(),
                 s.m_resultCount, FormatFileSize(s.m_totalBytes).c_str(), engine.GetSummaryReportPath().c_str(),
                 engine.GetDetailedReportPath().c_str(), target.LastStatus().c_str(), elapsedSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    const auto options = ParseArguments(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return kExitBadArguments;
    }
    const auto reportDir = options->reportDir ? std::optional(*options->reportDir) : MakeTemporaryReportDir();
    if (!reportDir) {
        std::perror("kelvaron-scan: cannot make a report folder");
        return kExitBadArguments;
    }

    ConsoleTarget target;
    ClScanEngine engine;
    engine.SetMessageTarget(&target);
    ConfigureEngine(engine, *options, *reportDir);

    const auto start = std::chrono::steady_clock::now();
    if (!engine.StartWorker()) {
        std::fputs("kelvaron-scan: the scan could not be started\n", stderr);
        return EXIT_FAILURE;
    }
    engine.WaitForWorker();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    PrintGroups(engine);
    PrintStatistics(engine, target, elapsed.count());
    return EXIT_SUCCESS;
}

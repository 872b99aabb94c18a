// kelvaron-scan: runs one duplicate scan without a window, exactly as the program
// starts it, and prints the groups it found. Used to compare with other finders.

#include "app/FileFilterMask.h"
#include "app/ScanSetup.h"
#include "engine/ComparisonMethods.h"
#include "engine/FileFindEx.h"
#include "engine/MessageTarget.h"
#include "engine/PathHelpers.h"
#include "engine/ResultGroups.h"
#include "engine/ScanEngine.h"
#include "engine/TextHelpers.h"
#include "tools/LineText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>

namespace {

// The exit statuses, as find gives them: 0 when everything was read and
// written, 1 when the scan ran but something failed, 2 when it did not run.
constexpr int kExitFailure = 1;
constexpr int kExitBadArguments = 2;

constexpr int kMethodCount = static_cast<int>(g_comparisonMethodNames.size());

// The options that take the argument after them as their value.
constexpr std::array<std::string_view, 6> kValueOptions = {"--method",  "--min",     "--max",
                                                           "--include", "--exclude", "--report-dir"};

const char* const kUsage =
    "usage: kelvaron-scan [--method N | --walk-only] [--min BYTES] [--max BYTES]\n"
    "                     [--include MASKS] [--exclude MASKS] [--report-dir DIR] FOLDER...\n"
    "  N is a comparison method, 0 to 9 (3 when not given).\n"
    "  --walk-only stops after the walk and the size pass, to time them: no file\n"
    "  is read and no group is found.\n"
    "  MASKS are wildcard masks separated by \";\", as a filter holds them.\n"
    "  Without --report-dir the reports go to a new temporary folder; an empty DIR\n"
    "  is the program's default report folder.\n"
    "  Options go before the folders; a folder whose name begins with \"--\"\n"
    "  follows \"--\".\n"
    "Output: the duplicate groups on standard output, one path a line, a blank\n"
    "  line between groups; the statistics, the reports and what the scan left\n"
    "  out on standard error. A path or message that holds a control character\n"
    "  (U+0000 to U+001F, U+007F to U+009F), a line or paragraph separator\n"
    "  (U+2028, U+2029), a bidirectional or invisible format character (U+061C,\n"
    "  U+200B to U+200F, U+202A to U+202E, U+2060 to U+2069, U+FEFF) or bytes\n"
    "  that are not UTF-8, or that begins with a double quote, is written in\n"
    "  double quotes, with \\\\ for a backslash, \\\" for a quote, \\n, \\r and \\t,\n"
    "  and \\xHH (exactly two hexadecimal digits) for each byte of any other such\n"
    "  character or byte. Any other path or message is written as it stands,\n"
    "  and a path within a message is written as any other path.\n"
    "Exit status:\n"
    "  0  every folder was read and every file in it, and the groups, the\n"
    "     statistics and both reports were written;\n"
    "  1  the scan ran, but a folder, a path in it or a file's content could not\n"
    "     be read, a report could not be written, or the groups or the\n"
    "     statistics could not be written out (standard error closed or full\n"
    "     included); each is told on standard error when it can be;\n"
    "  2  the arguments were refused, and nothing was walked.\n";

// The scan as the arguments ask for it; the report folder is chosen later when
// none is given.
struct ScanOptions {
    ClScanSetup setup;
    std::optional<std::string> reportDir;
    bool helpAsked = false;
};

// Arguments that cannot be scanned: why, or nothing when the usage tells it.
struct Refusal {
    std::string reason;
};

// The lines of a message box's text joined by blanks, empty ones left out, so
// that each message is one line of the log.
std::string OnOneLine(const std::string& text)
{
    std::string line;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start)
            line += (line.empty() ? "" : " ") + text.substr(start, end - start);
        start = end + 1;
    }
    return line;
}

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

    // A path in a message is written as every other path of the output.
    std::string PathInMessage(const std::string& path) const override { return LineText(path); }

    int MessageBox(const std::string& text, unsigned) override
    {
        std::fprintf(stderr, "kelvaron-scan: %s\n", LineText(OnOneLine(text)).c_str());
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

// Applies one "--name value" option; false when the name or the value is wrong,
// with the reason in `refusal` when the usage alone would not tell it.
bool ApplyOption(std::string_view name, std::string_view value, ScanOptions& options, Refusal& refusal)
{
    if (name == "--method") {
        const auto method = ParseNumber<int>(value);
        if (!method || !IsKnownComparisonMethod(*method)) {
            refusal.reason = FormatText("--method %s: no such comparison method; the methods are 0 to %d",
                                        LineText(value).c_str(), kMethodCount - 1);
            return false;
        }
        options.setup.comparisonMethod = *method;
    } else if (name == "--min" || name == "--max") {
        const auto bytes = ParseNumber<std::uint64_t>(value);
        if (!bytes) {
            refusal.reason = FormatText("%.*s %s: not a whole number of bytes", static_cast<int>(name.size()),
                                        name.data(), LineText(value).c_str());
            return false;
        }
        const bool isMin = name == "--min";
        (isMin ? options.setup.minSizeOn : options.setup.maxSizeOn) = true;
        (isMin ? options.setup.minSize : options.setup.maxSize) = *bytes;
    } else if (name == "--include") {
        options.setup.includeMasks = SplitMasks(value);
    } else if (name == "--exclude") {
        options.setup.excludeMasks = SplitMasks(value);
    } else if (name == "--report-dir") {
        options.reportDir = std::string(value);
    } else {
        return false;
    }
    return true;
}

// Why the walk cannot parse the mask, or null when it can: the mask goes through
// the walk's own conversion and matcher, as the scan would give it to them.
const char* MaskParseError(const std::string& mask)
{
    CFileFindEx finder;
    finder.FindInEntries({}, {}, mask, {}, false);
    for (const auto& pattern : finder.GetMaskPatterns()->include)
        if (pattern.parseResult != kRegexOk)
            return GetRegexErrorText(pattern.parseResult);
    return nullptr;
}

// A mask that does not parse would match nothing: the scan is refused instead.
bool AllMasksParse(const ClScanSetup& setup, Refusal& refusal)
{
    for (const auto& [kind, masks] :
         {std::pair{"include", &setup.includeMasks}, std::pair{"exclude", &setup.excludeMasks}}) {
        for (const auto& mask : *masks) {
            if (const char* error = MaskParseError(mask)) {
                refusal.reason = FormatText("the %s mask %s does not parse: %s", kind, QuotedText(mask).c_str(), error);
                return false;
            }
        }
    }
    return true;
}

bool IsOption(std::string_view argument)
{
    return argument.starts_with("--");
}

// Takes the folders. Before a "--", an option among them is refused rather
// than walked as a folder of that name: it was meant as an option, given after
// a folder or without its value.
bool TakeFolders(std::span<char* const> folders, bool optionsEnded, ScanOptions& options, Refusal& refusal)
{
    for (const std::string_view folder : folders) {
        if (!optionsEnded && IsOption(folder)) {
            refusal.reason = FormatText("%s after a folder: options go before the folders, and a folder whose "
                                        "name begins with \"--\" follows \"--\"",
                                        LineText(folder).c_str());
            return false;
        }
        options.setup.includeFolders.push_back(WithTrailingSeparator(std::string(folder)));
    }
    return true;
}

std::optional<ScanOptions> ParseArguments(int argc, char** argv, Refusal& refusal)
{
    ScanOptions options;
    int i = 1;
    bool optionsEnded = false;
    while (i < argc && IsOption(argv[i])) {
        const std::string_view name = argv[i++];
        if (name == "--") {
            optionsEnded = true;
            break;
        }
        if (name == "--help") {
            options.helpAsked = true;
            return options;
        }
        if (name == "--walk-only") {
            options.setup.scanMode = ClScanMode::WalkOnly;
            continue;
        }
        if (i >= argc) {
            if (std::ranges::find(kValueOptions, name) != kValueOptions.end())
                refusal.reason = FormatText("%s: no value given", LineText(name).c_str());
            return std::nullopt;
        }
        if (!ApplyOption(name, argv[i++], options, refusal))
            return std::nullopt;
    }
    const std::span<char* const> folders(argv + i, static_cast<std::size_t>(argc - i));
    if (!TakeFolders(folders, optionsEnded, options, refusal) || options.setup.includeFolders.empty() ||
        !AllMasksParse(options.setup, refusal))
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

// Each file's path on a line of its own, a blank line between groups, on
// standard output: 0, or the errno of the write that failed. No name can
// break its line or pass for another path (LineText).
int PrintGroups(const ClScanEngine& engine)
{
    std::string text;
    ForEachResultGroup(engine.m_results, [&text](const ClResultGroup& group) {
        if (!text.empty())
            text += '\n';
        for (const auto& record : group.records) {
            text += LineText(record->Path());
            text += '\n';
        }
    });
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

// What the scan left out: the counts, then the first paths with their reason.
void PrintWalkTrace(const ClWalkTrace& trace)
{
    std::fprintf(stderr, "folders not read: %d\npaths skipped:    %d\nfiles not read:   %d\n",
                 trace.UnreadableFolderCount(), trace.SkippedPathCount(), trace.UnreadFileCount());
    for (const auto& skipped : trace.FirstPaths())
        std::fprintf(stderr, "  %s: %s\n", LineText(skipped.path).c_str(),
                     ClWalkTrace::ReasonText(skipped.error).c_str());
}

// The reports this scan put in place. What failed was told by the scan itself,
// in its message.
void PrintReports(const ClScanEngine& engine)
{
    const std::pair<const char*, std::string> reports[] = {{"summary report:  ", engine.GetSummaryReportPath()},
                                                           {"detailed report: ", engine.GetDetailedReportPath()}};
    for (const auto& [label, path] : reports)
        if (!path.empty())
            std::fprintf(stderr, "%s%s\n", label, LineText(path).c_str());
}

void PrintStatistics(const ClScanEngine& engine, const ConsoleTarget& target, double elapsedSeconds)
{
    const ClScanStatistics& s = engine.m_statistics;
    std::fprintf(stderr,
                 "files walked:    %d (%s)\n"
                 "groups:          %d (%s original)\n"
                 "duplicates:      %d (%s wasted)\n"
                 "result files:    %d (%s)\n",
                 s.m_filesWalked, FormatFileSize(s.m_bytesWalked).c_str(), s.m_groupCount,
                 FormatFileSize(s.m_originalBytes).c_str(), s.m_duplicateCount, FormatFileSize(s.m_wastedBytes).c_str(),
                 s.m_resultCount, FormatFileSize(s.m_totalBytes).c_str());
    PrintReports(engine);
    std::fprintf(stderr, "%s\nelapsed:         %.3f s\n", LineText(target.LastStatus()).c_str(), elapsedSeconds);
    PrintWalkTrace(engine.GetWalkTrace());
}

// The standard streams that were closed when the program started.
struct ClosedStreams {
    // The groups cannot be written.
    bool output = false;
    // The statistics, the reports and what was left out cannot be told.
    bool error = false;
};

// A standard descriptor that is closed is given /dev/null, so that no file
// the scan opens takes its number and receives what is meant for the stream.
ClosedStreams HoldClosedStandardDescriptors()
{
    ClosedStreams closed;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closed.output = closed.output || fd == 1;
        closed.error = closed.error || fd == 2;
        // The lowest free number: the lower ones are open by now.
        const int held = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (held >= 0 && held != fd)
            ::close(held);
    }
    return closed;
}

// True when the scan left out something it could not read: a folder, a path
// the walk skipped, a file's content.
bool LeftSomethingOut(const ClWalkTrace& trace)
{
    return trace.UnreadableFolderCount() + trace.SkippedPathCount() + trace.UnreadFileCount() > 0;
}

} // namespace

int main(int argc, char** argv)
{
    const ClosedStreams closed = HoldClosedStandardDescriptors();
    Refusal refusal;
    auto options = ParseArguments(argc, argv, refusal);
    if (options && options->helpAsked) {
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 && !closed.output ? EXIT_SUCCESS : kExitFailure;
    }
    if (!options) {
        if (refusal.reason.empty())
            std::fputs(kUsage, stderr);
        else
            std::fprintf(stderr, "kelvaron-scan: %s\n", refusal.reason.c_str());
        return kExitBadArguments;
    }
    const auto reportDir = options->reportDir ? std::optional(*options->reportDir) : MakeTemporaryReportDir();
    if (!reportDir) {
        std::perror("kelvaron-scan: cannot make a report folder");
        return kExitFailure;
    }

    ConsoleTarget target;
    ClScanEngine engine;
    engine.SetMessageTarget(&target);
    // Set up as the program's Start command does.
    options->setup.reportDir = *reportDir;
    ApplyScanSetup(std::move(options->setup), engine);

    const auto start = std::chrono::steady_clock::now();
    if (!engine.StartWorker()) {
        std::fputs("kelvaron-scan: the scan could not be started\n", stderr);
        return kExitFailure;
    }
    engine.WaitForWorker();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    const int groupsError = closed.output ? EBADF : PrintGroups(engine);
    PrintStatistics(engine, target, elapsed.count());
    if (groupsError != 0)
        std::fprintf(stderr, "kelvaron-scan: the duplicate groups could not be written: %s\n",
                     std::strerror(groupsError));
    // Every failure of the run shows in the status, groups found or not: what
    // could not be read (told above with why), reports asked for and not
    // written, output lost or never seen.
    const bool failed = LeftSomethingOut(engine.GetWalkTrace()) || engine.m_reportError != 0 || groupsError != 0 ||
        closed.error || std::fflush(stderr) != 0 || std::ferror(stderr);
    return failed ? kExitFailure : EXIT_SUCCESS;
}

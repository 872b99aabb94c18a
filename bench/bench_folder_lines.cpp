// Multi-Add of 10,000 folder lines: splitting the dialog's text (line ends,
// trimming, repeats found through a set) and the whole edit of a folder page
// (adding every new folder to the include list, then reading the three lists
// back as the view does after every edit). Run on Qt's offscreen platform
// unless another is named.

#include "ui/form/FolderListText.h"
#include "ui/form/LocationsTabCtrl.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 10'000;

// Every folder twice, half the lines with a CR, a quarter padded with blanks.
std::string MultiAddText()
{
    std::string text;
    for (int i = 0; i < kLines; ++i) {
        const std::string folder = "/data/photos/" + std::to_string(i % (kLines / 2)) + "//";
        text += (i % 4 == 0 ? "  " + folder + " " : folder) + (i % 2 ? "\r\n" : "\n");
    }
    return text;
}

void BM_SplitFolderLines(benchmark::State& state)
{
    const std::string text = MultiAddText();
    const std::vector<std::string> existing{"/data/photos/1/", "/home/"};
    for (auto _ : state) {
        const ClFolderLines lines = SplitFolderLines(text, existing);
        benchmark::DoNotOptimize(lines.added.data());
    }
}

void BM_MultiAddToIncludePage(benchmark::State& state)
{
    const std::string text = MultiAddText();
    CLocationsTabCtrl tabs;
    tabs.CreatePages();
    for (auto _ : state) {
        tabs.FillLists({}, {}, {}, {"/usr/", "/etc/"});
        const ClFolderLines lines = SplitFolderLines(text, tabs.GetCurrentListItems());
        for (const std::string& folder : lines.added)
            tabs.AddToCurrentList(folder);
        std::vector<std::string> include, exclude, protect;
        tabs.CollectLists(include, exclude, protect);
        benchmark::DoNotOptimize(include.data());
    }
}

} // namespace

BENCHMARK(BM_SplitFolderLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiAddToIncludePage)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen", 1);
    QApplication application(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

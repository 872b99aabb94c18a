#pragma once
// What must fit on a small screen is tested in a second start of the same test
// program, on Qt's offscreen platform set up with that screen: 800 x 560 pixels
// at scale 1, and 1280 x 800 pixels at scale 2 (640 x 400 in the program's own
// units). A test outside starts it with a filter naming the tests inside; those
// skip when the program was started without a small screen.

#include "support/TempTree.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QString>
#include <gtest/gtest.h>

#include <string>

struct SmallScreen {
    const char* name;
    int width; // in the screen's own pixels
    int height;
    int scale;
    // What the program sees of it, in its own units.
    QSize Size() const { return QSize(width / scale, height / scale); }
};

inline constexpr SmallScreen kSmallScreens[] = {{"Scale1", 800, 560, 1}, {"Scale2", 1280, 800, 2}};

// The screen this start of the program was made for; null in an ordinary start.
inline const SmallScreen* CurrentSmallScreen()
{
    const QByteArray name = qgetenv("KELVARON_SMALL_SCREEN");
    for (const SmallScreen& screen : kSmallScreens) {
        if (name == screen.name)
            return &screen;
    }
    return nullptr;
}

// Runs the tests of this program that `filter` names on `screen`; they must
// all pass, and at least one must have run.
inline ::testing::AssertionResult PassOnSmallScreen(const SmallScreen& screen, const std::string& filter)
{
    constexpr int kLongestRunMs = 240000;
    TempTree tree;
    const std::string config = tree.Write(
        "screen.json",
        "{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, \"width\": " + std::to_string(screen.width) +
            ", \"height\": " + std::to_string(screen.height) +
            ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + QString::fromStdString(config));
    environment.insert("QT_SCALE_FACTOR", QString::number(screen.scale));
    environment.insert("KELVARON_SMALL_SCREEN", screen.name);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QString::fromStdString("--gtest_filter=" + filter)});
    if (!run.waitForFinished(kLongestRunMs)) {
        run.kill();
        run.waitForFinished();
        return ::testing::AssertionFailure() << "the run on the small screen did not end:\n"
                                             << run.readAll().toStdString();
    }
    const std::string output = run.readAll().toStdString();
    const bool passed = run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 &&
        output.find("[  PASSED  ]") != std::string::npos && output.find("[  PASSED  ] 0 tests") == std::string::npos &&
        output.find("[  SKIPPED ]") == std::string::npos;
    if (!passed)
        return ::testing::AssertionFailure() << "on the " << screen.name << " screen:\n" << output;
    return ::testing::AssertionSuccess();
}

// Inside: skips the test unless this start has a small screen, and checks
// that the platform gave the screen asked for.
#define KELVARON_ON_SMALL_SCREEN_ONLY()                                                                                \
    do {                                                                                                               \
        if (!CurrentSmallScreen())                                                                                     \
            GTEST_SKIP() << "runs in a start of this program on a small screen, made by another test";                 \
        ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), CurrentSmallScreen()->Size());         \
    } while (false)

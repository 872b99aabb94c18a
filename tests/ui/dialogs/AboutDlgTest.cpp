/*
 * Tests the About dialog under two default locales, so that the build date is read the same way
 * whatever Qt and the C library are set to. FormatBuildLine turns a date such as "Nov 19 2011" and
 * a time into the build line. The dialog tests check the title, the version, the build line and
 * the links, and that a click on a link launches only web addresses through the dialog's own URL
 * opener. ScopedLocale sets both locales for one pass and restores them afterwards.
 */
#include "ui/dialogs/AboutDlg.h"

#include "app/AppSettings.h"
#include "ui/controls/HyperLink.h"
#include "ui/desktop/UrlOpener.h"
#include "ui/support/LaunchRecorder.h"
#include "ui/support/ModalDriver.h"

#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <clocale>

namespace {

// The default locale for the life of the object: Qt's and the C library's.
class ScopedLocale {
public:
    // Qt's previous default is kept so the destructor can restore it; the C locale is not saved,
    // and the destructor resets it to "C".
    explicit ScopedLocale(const char* name) : m_previous(QLocale())
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        // setlocale wants a name with a code set; if no such locale is installed, it fails and the
        // C locale stays as it was.
        std::setlocale(LC_ALL, (std::string(name) + ".UTF-8").c_str());
    }
    ~ScopedLocale()
    {
        QLocale::setDefault(m_previous);
        std::setlocale(LC_ALL, "C");
    }
    // Not copyable, so each change is undone only once.
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    QLocale m_previous;
};

// English and German use different month names and separators, which the build line must not
// depend on.
constexpr const char* kLocales[] = {"en_US", "de_DE"};

TEST(AboutDlgTest, BuildLineIsReadTheSameInEveryLocale)
{
    // Valid input gives "Build: " then year, month, day, hour, minute and second, each field after
    // the year with two digits, including a space-padded day such as "May  3". A German month
    // name, hour 25 and empty strings all give the same fixed line in both locales.
    struct {
        const char* date;
        const char* time;
        const char* line;
    } const cases[] = {
        {"Nov 19 2011", "01:14:38", "Build: 2011.11.19.01.14.38"},
        {"Oct 27 2011", "20:50:13", "Build: 2011.10.27.20.50.13"},
        {"May  3 2026", "09:05:00", "Build: 2026.05.03.09.05.00"},
        {"Dec 31 1999", "23:59:59", "Build: 1999.12.31.23.59.59"},
        {"Okt 27 2011", "20:50:13", "Thu Oct 27 20:50:13 2011"},
        {"Nov 19 2011", "25:00:00", "Thu Oct 27 20:50:13 2011"},
        {"", "", "Thu Oct 27 20:50:13 2011"},
    };
    // The locale is set before the cases and is restored when scoped goes out of scope at the end
    // of each pass.
    for (const char* locale : kLocales) {
        ScopedLocale scoped(locale);
        for (const auto& c : cases)
            EXPECT_EQ(FormatBuildLine(QString::fromLatin1(c.date), QString::fromLatin1(c.time)),
                      QString::fromLatin1(c.line))
                << locale << " " << c.date << " " << c.time;
    }
}

TEST(AboutDlgTest, ShowsTitleVersionAndBuild)
{
    for (const char* locale : kLocales) {
        ScopedLocale scoped(locale);
        ClAppSettings settings;
        ClAboutDlg dialog(settings, nullptr);

        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Kelvaron")) << locale;
        // The version text ends in a run of spaces, and it is compared exactly.
        EXPECT_EQ(dialog.VersionLabel()->text(), QStringLiteral("Kelvaron, Version: 1.0.2               ")) << locale;
        // The build line comes from the real build time, so only its shape is checked: a
        // four-digit year, then five two-digit fields.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Build: \\d{4}(\\.\\d{2}){5}$"))
                        .match(dialog.BuildLabel()->text())
                        .hasMatch())
            << dialog.BuildLabel()->text().toStdString();
        // The support link shows its address as its text; for the help link, the stored address is
        // compared instead.
        EXPECT_EQ(dialog.SupportLink()->text(), QString::fromStdString(settings.GetSupportUrl()));
        EXPECT_EQ(dialog.HelpLink()->GetURL(), settings.GetHelpUrl());
    }
}

TEST(AboutDlgTest, LinksOpenOnlyWebAddresses)
{
    struct {
        const char* address;
        const char* launched; // null: nothing may start
    } const cases[] = {
        {"www.orvantis.example/kelvar/support/", "http://www.orvantis.example/kelvar/support/"},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"--new-window=file:///etc/passwd", nullptr},
    };
    // Both links get the same address, so each case clicks two links with one expected result.
    for (const auto& c : cases) {
        ClAppSettings settings;
        settings.m_supportUrl = c.address;
        settings.m_helpUrl = c.address;
        ClAboutDlg dialog(settings, nullptr);
        LaunchRecorder recorder;
        dialog.show();
        ModalDriver driver;
        // A refused address raises one box per link, so two Ok answers are queued before the
        // clicks.
        if (!c.launched)
            driver.Answer(QMessageBox::Ok).Answer(QMessageBox::Ok);
        // The dialog's own opener is pointed at the recorder after the dialog is built and before
        // any click.
        dialog.LinkOpener().SetProgram(recorder.Program());

        for (ClHyperLink* link : {dialog.SupportLink(), dialog.HelpLink()}) {
            // A new spy for each link, made before its click, counts only that link's
            // OpenFinished.
            QSignalSpy finished(link, &ClHyperLink::OpenFinished);
            QTest::mouseClick(link, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000)) << c.address;
        }

        if (c.launched) {
            const std::vector<std::string> expected{c.launched};
            EXPECT_EQ(recorder.Launches(), (std::vector<std::vector<std::string>>{expected, expected}));
        } else {
            // Nothing launched for a refused address, and exactly one box per link was shown.
            EXPECT_TRUE(recorder.Launches().empty()) << c.address;
            EXPECT_EQ(driver.Boxes().size(), 2u) << c.address;
        }
    }
}

} // namespace

// The looks: what a stored value gives at start-up, and what a choice writes.

#include "app/CommandIds.h"
#include "app/ProfileSection.h"
#include "ui/app/StartedApp.h"
#include "ui/commands/CommandActions.h"
#include "ui/frame/ApplicationLook.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QImage>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Each row is one start-up case: stored is the settings text handed to StartedApp, applied is the
// id the frame must report and the settings must then hold, style is the base style's name
// compared without case, and dark says whether the window colour's lightness is below 128.
struct LookCase {
    const char* name;
    const char* stored; // the "[Workspace]" section, empty for none
    int applied;
    const char* style;
    bool dark;
    // Test listings and failure messages show the case's name, not its bytes.
    friend void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }
};

class ApplicationLookTest : public ::testing::TestWithParam<LookCase> {};

// The style the look chose, under the look's own adjustments.
const QStyle& LookBaseStyle()
{
    // A look may wrap its style in a proxy for its adjustments, so the proxy's base style is the
    // one whose name tells which style was chosen; with no proxy, or a proxy without a base, the
    // application style itself is used.
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    return proxy && proxy->baseStyle() ? *proxy->baseStyle() : *QApplication::style();
}

// The look the settings file gives: the stored one, or the default.
int StoredLook()
{
    const ClProfileSection section = GetAppSettings().OpenProfileSection("Workspace");
    return section.ReadInt("ApplicationLook", kDefaultApplicationLook);
}

TEST_P(ApplicationLookTest, StoredValueGivesTheLook)
{
    const LookCase& c = GetParam();
    StartedApp started(c.stored);
    ASSERT_TRUE(started.Start());
    EXPECT_EQ(started.Frame().GetApplicationLook(), c.applied);
    EXPECT_EQ(LookBaseStyle().name().toLower(), QString(c.style).toLower());
    // QColor lightness runs from 0 to 255, so 128 splits the palettes into dark and light at the
    // middle.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightness() < 128, c.dark);
    EXPECT_EQ(StoredLook(), c.applied);
    // The applied look's item carries the radio mark; an id without an item, none.
    const bool hasItem = c.applied >= 210 && c.applied <= 218;
    // The mark is read before UpdateCommandUI runs, so the check after it shows that a refresh
    // neither moves the mark nor clears it.
    QAction* marked = started.Frame().Actions().LookGroup()->checkedAction();
    // For id 300 no action carries the mark, so the group must report no checked action at all.
    EXPECT_EQ(marked, hasItem ? started.Frame().Actions().Action(static_cast<unsigned>(c.applied)) : nullptr);
    started.Frame().UpdateCommandUI();
    EXPECT_EQ(started.Frame().Actions().LookGroup()->checkedAction(), marked);
}

// The case names become test names, so each must be unique and usable as a gtest identifier. An
// unknown id such as 300 is kept as it stands but gets the same style and dark colours as no
// stored value, while a value that is not a number falls back to 216.
INSTANTIATE_TEST_SUITE_P(
    Table, ApplicationLookTest,
    ::testing::Values(LookCase{"NothingStored", "", 216, "Fusion", true},
                      LookCase{"Aqua", "[Workspace]\nApplicationLook=218\n", 218, "Fusion", false},
                      LookCase{"Windows2000", "[Workspace]\nApplicationLook=210\n", 210, "Windows", false},
                      LookCase{"WindowsXp", "[Workspace]\nApplicationLook=212\n", 212, "Fusion", false},
                      LookCase{"UnknownIdIsKeptWithTheDefaultColours", "[Workspace]\nApplicationLook=300\n", 300, "Fusion",
                               true},
                      LookCase{"NotANumber", "[Workspace]\nApplicationLook=blue\n", 216, "Fusion", true}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

TEST(ApplicationLook, ChoosingFromTheStyleMenuWritesTheId)
{
    StartedApp started;
    ASSERT_TRUE(started.Start());
    // Triggering the action is the path a click in the style menu takes. The expected id, 217,
    // must reach both the frame and the settings file, and the look group leaves the other look
    // unchecked.
    started.Frame().Actions().Action(ID_VIEW_APPLOOK_OFF_2007_SILVER)->trigger();
    EXPECT_EQ(started.Frame().GetApplicationLook(), 217);
    EXPECT_EQ(StoredLook(), 217);
    EXPECT_TRUE(started.Frame().Actions().Action(ID_VIEW_APPLOOK_OFF_2007_SILVER)->isChecked());
    EXPECT_FALSE(started.Frame().Actions().Action(ID_VIEW_APPLOOK_OFF_2007_BLACK)->isChecked());
}

TEST(ApplicationLook, DialogAndMessageButtonsShowTextOnly)
{
    // Ids 210 to 218 inclusive are the nine looks that have menu items. ApplyApplicationLook
    // changes the process-wide style, so the default is applied again after the loop for the tests
    // that follow.
    for (int id = 210; id <= 218; ++id) {
        ApplyApplicationLook(id);
        // The hint alone is not enough: the loop also checks the buttons that button boxes and
        // message boxes actually build under the look.
        EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons), 0) << id;
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
        for (QAbstractButton* button : box.buttons())
            EXPECT_TRUE(button->icon().isNull()) << id << " " << button->text().toStdString();
        QMessageBox message(QMessageBox::Warning, "Kelvaron", "text", QMessageBox::Yes | QMessageBox::No);
        for (QAbstractButton* button : message.buttons())
            EXPECT_TRUE(button->icon().isNull()) << id << " " << button->text().toStdString();
    }
    ApplyApplicationLook(kDefaultApplicationLook);
}

// A heading aligned right ends the header's margin before the next heading, in
// every look: drawn across a whole section, its last columns stay empty.
TEST(ApplicationLook, AHeadingAlignedRightKeepsTheHeadersMargin)
{
    for (int id = 210; id <= 218; ++id) {
        ApplyApplicationLook(id);
        const QStyle& style = *QApplication::style();
        QHeaderView header(Qt::Horizontal);
        QStyleOptionHeader option;
        option.initFrom(&header);
        option.text = QStringLiteral("Group");
        option.textAlignment = Qt::AlignRight | Qt::AlignVCenter;
        // The image starts all white, so any pixel that is not white counts as drawn by the
        // heading.
        QImage image(80, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        option.rect = image.rect();
        QPainter painter(&image);
        style.drawControl(QStyle::CE_HeaderLabel, &option, &painter, &header);
        painter.end();

        const int margin = style.pixelMetric(QStyle::PM_HeaderMargin, &option, &header);
        // A margin of 0 would leave no columns to check, so the test stops there.
        ASSERT_GT(margin, 0) << id;
        const QRgb paper = QColor(Qt::white).rgb();
        bool drawn = false;
        std::optional<QPoint> inMargin;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const bool ink = image.pixel(x, y) != paper;
                drawn = drawn || ink;
                // The margin is the last `margin` columns; with a margin of 4 on this 80-pixel
                // image, that is columns 76 to 79. The first drawn pixel found there is kept for
                // the failure message.
                if (ink && x >= image.width() - margin && !inMargin)
                    inMargin = QPoint(x, y);
            }
        }
        EXPECT_TRUE(drawn) << "look " << id << " drew no heading";
        EXPECT_FALSE(inMargin) << "look " << id << " draws in the margin at " << inMargin->x() << "," << inMargin->y();
    }
    ApplyApplicationLook(kDefaultApplicationLook);
}

// The chosen radio button's dot is as plain as the text beside it, in every
// look: the middle of its indicator is the look's text colour.
TEST(ApplicationLook, TheChosenRadioButtonsDotIsTheTextColour)
{
    for (int id = 210; id <= 218; ++id) {
        ApplyApplicationLook(id);
        QRadioButton radio(QStringLiteral("CRC (Fastest)"));
        radio.setChecked(true);
        // Sizing the button to its hint makes the grab contain the whole indicator.
        radio.resize(radio.sizeHint());
        QStyleOptionButton option;
        option.initFrom(&radio);
        option.text = radio.text();
        const QRect indicator = radio.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &radio);
        const QImage image = radio.grab().toImage();
        // subElementRect gives logical pixels, while the grabbed image is in device pixels. With a
        // ratio of 2, a centre at (8,10) is read at (16,20).
        const QColor middle = image.pixelColor(indicator.center() * image.devicePixelRatio());
        const QColor text = QApplication::palette().color(QPalette::Text);
        // This is the sum of the channel differences, from 0 to 765. Below 40 allows some
        // antialiasing: a middle of (20,20,20) beside text of (0,0,0) gives 60 and fails.
        const int distance = std::abs(middle.red() - text.red()) + std::abs(middle.green() - text.green()) +
            std::abs(middle.blue() - text.blue());
        EXPECT_LT(distance, 40) << "look " << id << " draws the dot in " << middle.name().toStdString()
                                << " beside text in " << text.name().toStdString();
    }
    ApplyApplicationLook(kDefaultApplicationLook);
}

TEST(ApplicationLook, EveryLookKeepsTextReadable)
{
    for (int id = 210; id <= 218; ++id) {
        // The palette is read without applying the look, so nothing needs restoring afterwards.
        // Each text role is checked against the background it is drawn on, with a lightness gap of
        // at least 90 on the 0 to 255 scale.
        const QPalette palette = ApplicationLookPalette(id);
        for (const auto& [text, ground] : {std::pair{QPalette::WindowText, QPalette::Window},
                                           {QPalette::Text, QPalette::Base},
                                           {QPalette::ButtonText, QPalette::Button},
                                           {QPalette::HighlightedText, QPalette::Highlight}}) {
            const int contrast = std::abs(palette.color(text).lightness() - palette.color(ground).lightness());
            EXPECT_GE(contrast, 90) << "look " << id << " role " << text;
        }
    }
}

} // namespace

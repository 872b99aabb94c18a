// The counters' labels at the foot of the main form: in every look each label
// shows its whole text inside the form's left margin, and the text ends a few
// pixels before the edit it names. The run under QT_SCALE_FACTOR=2 (tests/CMakeLists.txt) checks the
// same at twice the pixels.

#include "ui/form/KelvaronView.h"
#include "ui/form/KelvaronViewForm.h"

#include "app/AppSettings.h"
#include "app/FileFilterStore.h"
#include "app/KelvaronDoc.h"
#include "ui/controls/DialogUnits.h"
#include "ui/frame/ApplicationLook.h"
#include "ui/support/Screenshot.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The right end of the label's drawn text in the label's own pixels (the
// device's pixels divided by its ratio); 0 when nothing is drawn.
double TextRight(QLabel& label)
{
    const QImage picture = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor paper = label.palette().color(label.backgroundRole());
    for (int x = picture.width() - 1; x >= 0; --x) {
        for (int y = 0; y < picture.height(); ++y) {
            if (picture.pixelColor(x, y) != paper)
                return (x + 1) / picture.devicePixelRatio();
        }
    }
    return 0;
}

TEST(CounterLabels, EachLabelShowsItsWholeTextAndEndsClearOfItsEditInEveryLook)
{
    for (int look = 210; look <= 218; ++look) {
        ApplyApplicationLook(look);
        ClKelvaronDoc doc;
        ClAppSettings settings;
        ClKelvaronView view(doc, settings, GetFileFilterStore());
        view.resize(view.GetDesignSize());
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const ClKelvaronView::Form& form = view.GetForm();
        const ClDialogUnits units(view.font());
        const int leftMargin = units.X(7);
        // The least room between a label's text and its edit's frame: two
        // units, where one left the text pressed against the frame.
        const double leastGap = units.X(2);
        for (std::size_t i = 0; i < form.counterLabels.size(); ++i) {
            QLabel& label = *form.counterLabels[i];
            const QLineEdit& edit = *form.counts[i];
            SCOPED_TRACE(testing::Message() << "look " << look << " \"" << label.text().toStdString() << "\"");
            EXPECT_GE(label.width(), label.sizeHint().width()) << "the text is cut";
            EXPECT_GE(label.x(), leftMargin) << "the label reaches into the form's margin";
            const double textRight = TextRight(label);
            ASSERT_GT(textRight, 0) << "no text drawn";
            const double gap = edit.x() - (label.x() + textRight);
            EXPECT_GE(gap, leastGap) << "the text ends " << gap << " px before its edit";
            EXPECT_EQ(edit.geometry().top(), form.counts[0]->geometry().top()) << "the counters stand in one row";
        }
        if (look == 216 || look == 217)
            SaveScreenshot(view, look == 216 ? "form-counters-black" : "form-counters-silver");
    }
    ApplyApplicationLook(kDefaultApplicationLook);
}

} // namespace

// The splash picture: its magenta surround is see-through, its card is not.

#include "ui/app/StartedApp.h"
#include "ui/dialogs/StartupSplashDlg.h"

#include <gtest/gtest.h>

namespace {

// Runs at pixel ratios 1.0 and 2.0, so the picture's width must scale with the ratio (333 becomes
// 666 at 2.0); both corners must be fully transparent and the centre, on the card, fully opaque.
TEST(StartupSplash, MagentaBecomesTransparentAtEveryScale)
{
    InitProgramResources();
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage picture = ClStartupSplashDlg::SplashPicture(QSize(333, 204), ratio);
        ASSERT_EQ(picture.width(), static_cast<int>(333 * ratio));
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "scale " << ratio;
        EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 1, picture.height() - 1)), 0) << "scale " << ratio;
        EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255) << "scale " << ratio;
        // Alpha is masked off before comparing, so even a fully transparent pixel that kept the
        // magenta colour fails.
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                ASSERT_NE(picture.pixel(x, y) & 0xFFFFFF, 0xFF00FFu) << "magenta left at " << x << "," << y;
        }
    }
}

} // namespace

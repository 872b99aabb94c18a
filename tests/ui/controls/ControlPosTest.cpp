/*
 * Tests the control positioner by placing four children with different anchor flags on a 400 x 300
 * parent and then resizing the parent. Layout gives the positioner its parent and design size
 * before registering the children, and ResizeTo resizes the parent and then calls MoveControls.
 * Each Step pairs a parent size with the places the four children must then have. Together the
 * tests show that controls move or stretch by how far the parent grows past its design size, that
 * a smaller minimum can be set with ResetLayout, and that any resize sequence returns to the
 * design layout.
 */
#include "ui/controls/ControlPos.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <span>

namespace {

// A 400 x 300 window with one control per anchor kind, all at (10, 20) 50 x 40.
struct Layout {
    Layout()
    {
        parent.resize(400, 300);
        for (QWidget& child : children) {
            child.setParent(&parent);
            child.setGeometry(kDesignPlace);
        }
        // The parent must be set before AddControl, which refuses widgets that are not its
        // children, as the last test shows.
        positioner.SetParent(&parent);
        positioner.SetDesignSize(parent.size());
        positioner.UpdateParentSize();
        for (std::size_t i = 0; i < kFlags.size(); ++i)
            EXPECT_TRUE(positioner.AddControl(&children[i], kFlags[i]));
    }
    void ResizeTo(int width, int height)
    {
        parent.resize(width, height);
        positioner.MoveControls();
    }

    static constexpr QRect kDesignPlace{10, 20, 50, 40};
    // The Step places follow this order: move right, move down, stretch both ways, move down and
    // stretch width.
    static constexpr std::array<int, 4> kFlags{ClControlPos::kMoveRight, ClControlPos::kMoveDown,
                                               ClControlPos::kStretchWidth | ClControlPos::kStretchHeight,
                                               ClControlPos::kMoveDown | ClControlPos::kStretchWidth};
    QWidget parent;
    std::array<QWidget, 4> children;
    ClControlPos positioner;
};

struct Step {
    QSize size;
    std::array<QRect, 4> places; // by flags 1, 2, 12, 6
};

// Resizes to each step's size in turn; the controls must then be at its places.
void ExpectPlacesAfterEachResize(Layout& layout, std::span<const Step> steps)
{
    for (const Step& step : steps) {
        layout.ResizeTo(step.size.width(), step.size.height());
        for (std::size_t i = 0; i < step.places.size(); ++i)
            EXPECT_EQ(layout.children[i].geometry(), step.places[i])
                << step.size.width() << "x" << step.size.height() << " control " << i;
        // GetLastSize must equal the size just applied, so each MoveControls call is checked
        // against the parent size it laid out for.
        EXPECT_EQ(layout.positioner.GetLastSize(), step.size);
    }
}

TEST(ControlPos, MovesAndStretchesByTheChangeBeyondTheDesignSize)
{
    const QRect d = Layout::kDesignPlace;
    // At 500 x 350 the parent is 100 wider and 50 taller than its design, so control 0 moves 100
    // right, control 1 moves 50 down, control 2 grows by 100 x 50, and control 3 moves 50 down and
    // widens by 100. At 300 x 200 and 250 x 150 every control stays at its design place. At 380 x
    // 330 only the height is past the design, by 30, so only the vertical anchors act.
    const Step steps[] = {
        {{500, 350},
         {d.translated(100, 0), d.translated(0, 50), d.adjusted(0, 0, 100, 50), d.adjusted(0, 50, 100, 50)}},
        {{300, 200}, {d, d, d, d}},
        {{250, 150}, {d, d, d, d}},
        {{450, 320}, {d.translated(50, 0), d.translated(0, 20), d.adjusted(0, 0, 50, 20), d.adjusted(0, 20, 50, 20)}},
        {{380, 330}, {d, d.translated(0, 30), d.adjusted(0, 0, 0, 30), d.adjusted(0, 30, 0, 30)}},
    };
    Layout layout;
    ExpectPlacesAfterEachResize(layout, steps);
}

TEST(ControlPos, AWindowSmallerThanItsDesignMovesItsControlsDownToTheSmallestSize)
{
    const QRect d = Layout::kDesignPlace;
    const Step steps[] = {
        {{380, 290},
         {d.translated(-20, 0), d.translated(0, -10), d.adjusted(0, 0, -20, -10), d.adjusted(0, -10, -20, -10)}},
        {{300, 200},
         {d.translated(-40, 0), d.translated(0, -30), d.adjusted(0, 0, -40, -30), d.adjusted(0, -30, -40, -30)}},
        {{400, 300}, {d, d, d, d}},
        {{450, 320}, {d.translated(50, 0), d.translated(0, 20), d.adjusted(0, 0, 50, 20), d.adjusted(0, 20, 50, 20)}},
    };
    Layout layout;
    // The design stays 400 x 300, but the window may now shrink to 360 x 270. At 380 x 290 the
    // controls shift 20 left and 10 up. At 300 x 200 the shift stops at that limit, -40 and -30,
    // not -100 and -100.
    layout.positioner.ResetLayout(QSize(400, 300), QSize(360, 270));
    ExpectPlacesAfterEachResize(layout, steps);
}

TEST(ControlPos, AnySequenceOfResizesEndsAtTheDesignLayout)
{
    // A fixed seed gives the same sizes on every run, so a failure can be repeated.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> width(100, 900);
    std::uniform_int_distribution<int> height(100, 700);
    Layout layout;
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 15; ++i)
            layout.ResizeTo(width(random), height(random));
        // After 15 random sizes, returning to 400 x 300 must put every child back exactly, so no
        // rounding error may build up from round to round.
        layout.ResizeTo(400, 300);
        for (const QWidget& child : layout.children)
            ASSERT_EQ(child.geometry(), Layout::kDesignPlace) << "round " << round;
    }
}

TEST(ControlPos, RegistersOnlyChildrenOfItsParent)
{
    QWidget parent;
    QWidget child(&parent);
    QWidget stranger;
    ClControlPos positioner;
    // Without a parent, even a real child is refused, and MoveControls then leaves the last size
    // at 0 x 0.
    EXPECT_FALSE(positioner.AddControl(&child, ClControlPos::kMoveRight));
    positioner.MoveControls();
    EXPECT_EQ(positioner.GetLastSize(), QSize(0, 0));

    positioner.SetParent(&parent);
    EXPECT_FALSE(positioner.AddControl(&stranger, ClControlPos::kMoveRight));
    EXPECT_TRUE(positioner.AddControl(&child, ClControlPos::kMoveRight));
}

} // namespace

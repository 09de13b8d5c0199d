/*
 * Checks Screens, which converts between Qt's y-down coordinates and y-up points whose origin is
 * the primary screen's bottom-left corner. It also checks ScreenChange, which carries y-up points
 * from one screen layout to the next and tells whether the screen under a point stayed the same.
 * For example, Qt's (0, 30, 1280, 770) ends at y 800, the primary's floor, so in y-up points it
 * sits at y 0.
 */
#include "platform/Screens.h"

#include <gtest/gtest.h>

using namespace zumbly;

// Primary 1280 x 800 with a 30-point top bar; a second screen to its right,
// its top 200 points above the primary's.
TEST(Screens, ConvertsBetweenQtAndYUpPoints)
{
    // A single screen, given as its frame, its available area and its scale.
    FixedScreens screens({{QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 770), 1.0}});
    // One rectangle in Qt coordinates and the same rectangle in y-up points.
    struct Case {
        QRectF qt;
        QRectF up;
    } cases[] = {
        {QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 800)},
        {QRectF(0, 30, 1280, 770), QRectF(0, 0, 1280, 770)},
        {QRectF(1280, -200, 1024, 768), QRectF(1280, 232, 1024, 768)},
        {QRectF(10, 790, 5, 10), QRectF(10, 0, 5, 10)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screens.rectFromQt(c.qt), c.up) << c.qt.x() << "," << c.qt.y();
        // Qt's top-left corner is the top edge, so in y-up points it lies at y + height. For
        // example, Qt's (0, 30) becomes (0, 770).
        EXPECT_EQ(screens.fromQt(c.qt.topLeft()), QPointF(c.up.x(), c.up.y() + c.up.height()));
        EXPECT_EQ(screens.toQt(screens.fromQt(c.qt.topLeft())), c.qt.topLeft());
    }
}

// Uses the real screens of the machine running the test, so it checks only what must hold on any
// of them.
TEST(Screens, SystemPrimaryStartsAtTheOrigin)
{
    SystemScreens screens;
    ASSERT_GT(screens.count(), 0);
    const ScreenInfo main = screens.at(screens.mainIndex());
    EXPECT_EQ(main.frame.x(), 0);
    EXPECT_EQ(main.frame.y(), 0);
    EXPECT_GE(main.scale, 1.0);
}

// Two monitors side by side in Qt's coordinates: L 1280 x 800 with a 24-point
// top bar, R 1280 x 1080, their tops level, so their bottom edges differ by
// 280 points.
TEST(ScreenChange, CarriesPointsToTheNewOriginAndTellsWhichScreensStayed)
{
    using S = ScreenLayout::Screen;
    // A screen is its geometry, its available area (here below a 24-point bar) and its scale.
    const S l{QRectF(0, 0, 1280, 800), QRectF(0, 24, 1280, 776), 1.0};
    const S r{QRectF(1280, 0, 1280, 1080), QRectF(1280, 0, 1280, 1080), 1.0};
    const S lTaller{QRectF(0, 0, 1280, 900), QRectF(0, 24, 1280, 876), 1.0};
    // Same place and size as R, with only the scale changed.
    const S rSharper{r.geometry, r.available, 2.0};
    // The screens, then the index of the primary.
    const ScreenLayout lPrimary{{l, r}, 0};
    // In lPrimary's y-up points L's floor is at 0 and R's at -280.
    const QPointF onL(640, 1), onR(1920, -279), atTheSeam(1279, 1);
    struct Case {
        const char* what;
        ScreenLayout after;
        QPointF point;
        QPointF carried;
        bool kept;
    } cases[] = {
        {"another monitor made primary", {{l, r}, 1}, onL, {640, 281}, true},
        {"another monitor made primary", {{l, r}, 1}, onR, {1920, 1}, true},
        {"another monitor made primary", {{l, r}, 1}, atTheSeam, {1279, 281}, true},
        {"primary listed after the other", {{r, l}, 1}, onL, {640, 1}, true},
        {"primary resized", {{lTaller, r}, 0}, onL, {640, 101}, false},
        {"primary resized", {{lTaller, r}, 0}, onR, {1920, -179}, true},
        {"primary removed", {{r}, 0}, onL, {640, 281}, false},
        {"primary removed", {{r}, 0}, onR, {1920, 1}, true},
        {"other monitor rescaled", {{l, rSharper}, 0}, onL, onL, true},
        {"other monitor rescaled", {{l, rSharper}, 0}, onR, onR, false},
        {"nothing changed", lPrimary, atTheSeam, atTheSeam, true},
    };
    // Going by the cases, a point stays kept only when its screen keeps its geometry and its
    // scale. With lTaller, onL goes from Qt y 799 to 900 - 799 = 101 and is not kept, while onR is
    // carried to -179 and kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << " at " << c.point.x() << "," << c.point.y());
        const ScreenChange change(lPrimary, c.after);
        EXPECT_EQ(change.carry(c.point), c.carried);
        EXPECT_EQ(change.keepsScreenAt(c.point), c.kept);
    }
}

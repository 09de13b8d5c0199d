#include "platform/Screens.h"

#include <gtest/gtest.h>

using namespace zumbly;

// Primary 1280 x 800 with a 30-point top bar; a second screen to its right,
// its top 200 points above the primary's.
TEST(Screens, ConvertsBetweenQtAndYUpPoints)
{
    FixedScreens screens({{QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 770), 1.0}});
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
        EXPECT_EQ(screens.fromQt(c.qt.topLeft()), QPointF(c.up.x(), c.up.y() + c.up.height()));
        EXPECT_EQ(screens.toQt(screens.fromQt(c.qt.topLeft())), c.qt.topLeft());
    }
}

TEST(Screens, SystemPrimaryStartsAtTheOrigin)
{
    SystemScreens screens;
    ASSERT_GT(screens.count(), 0);
    const ScreenInfo main = screens.at(screens.mainIndex());
    EXPECT_EQ(main.frame.x(), 0);
    EXPECT_EQ(main.frame.y(), 0);
    EXPECT_GE(main.scale, 1.0);
}

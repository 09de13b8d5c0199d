#include "platform/PetPanel.h"
#include "platform/Screens.h"

#include <QImage>
#include <QRegion>

#include <gtest/gtest.h>

using namespace zumbly;

TEST(PetPanel, ChangesTheInputShapeOnlyWhenTheFlagChanges)
{
    PetPanel panel;
    EXPECT_TRUE(panel.ignoresMouseEvents());
    for (bool v : {true, true, false, false, false, true, true})
        panel.setIgnoresMouseEvents(v);
    EXPECT_EQ(panel.inputShapeChanges(), 2);
    EXPECT_TRUE(panel.ignoresMouseEvents());
}

TEST(PetPanel, PlacesItsBottomLeftCornerInYUpPoints)
{
    FixedScreens screens({{QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 770), 1.0}});
    Screens::setShared(&screens);
    PetPanel panel;
    panel.setContentSize(QSize(260, 233));
    panel.setFrameOrigin(QPointF(500, 0));
    EXPECT_EQ(panel.pos(), QPoint(500, 800 - 233));
    EXPECT_EQ(panel.frame(), QRectF(500, 0, 260, 233));
    Screens::setShared(nullptr);
}

TEST(PetPanel, WithoutACompositorTheShapeFollowsWhatWasDrawn)
{
    PetPanel panel;
    panel.setContentSize(QSize(40, 30));
    panel.setShapeFallback(true);
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Without blending, a faint pixel would show dark: only pixels at least
    // half opaque are shown.
    picture.setPixelColor(5, 6, QColor(10, 20, 30, 200));
    picture.setPixelColor(7, 6, QColor(10, 20, 30, 40));
    for (int y = 10; y < 20; ++y)
        for (int x = 20; x < 30; ++x)
            picture.setPixelColor(x, y, Qt::red);
    panel.setShapeFromAlpha(picture);
    EXPECT_EQ(panel.mask(), QRegion(20, 10, 10, 10) + QRegion(5, 6, 1, 1));

    // Nothing drawn: one pixel stays, as an empty mask would show everything.
    picture.fill(Qt::transparent);
    panel.setShapeFromAlpha(picture);
    EXPECT_EQ(panel.mask(), QRegion(0, 0, 1, 1));
}

#include "platform/PetPanel.h"
#include "platform/Screens.h"

#include <QImage>
#include <QRegion>

#include <gtest/gtest.h>

#include <vector>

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
    EXPECT_EQ(panel.frame(), QRectF(500, 0, 260, 233));
    // The content lies there, inside the wider window.
    EXPECT_EQ(panel.pos() + panel.contentRect().topLeft(), QPoint(500, 800 - 233));
    EXPECT_EQ(panel.contentRect().size(), QSize(260, 233));
    EXPECT_TRUE(panel.rect().contains(panel.contentRect()));
    Screens::setShared(nullptr);
}

TEST(PetPanel, AWalkMovesTheWindowSeldomAndWithItsFrame)
{
    FixedScreens screens({{QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 770), 1.0}});
    Screens::setShared(&screens);
    PetPanel panel;
    panel.setContentSize(QSize(260, 233));
    panel.setFrameOrigin(QPointF(500, 0));
    panel.show();
    const auto contentOnScreen = [&] { return panel.pos() + panel.contentRect().topLeft(); };
    int moves = 0;
    QPoint window = panel.pos();
    // 300 points to the right a point a frame, back, then a fall.
    std::vector<QPointF> steps;
    for (int i = 1; i <= 300; ++i)
        steps.emplace_back(500 + i, 0);
    for (int i = 1; i <= 300; ++i)
        steps.emplace_back(800 - i, 0);
    for (int i = 1; i <= 10; ++i)
        steps.emplace_back(500, 300 - 30 * i);
    for (const QPointF& origin : steps) {
        panel.setFrameOrigin(origin);
        const QPoint content(static_cast<int>(origin.x()), static_cast<int>(800 - 233 - origin.y()));
        // Until the frame goes out, the content is placed for where the
        // window will be.
        if (panel.pos() != window) {
            ADD_FAILURE() << "moved before its frame at " << origin.x() << "," << origin.y();
            break;
        }
        PetPanel::flushPresented();
        EXPECT_EQ(contentOnScreen(), content);
        EXPECT_TRUE(panel.rect().contains(panel.contentRect())) << origin.x() << "," << origin.y();
        moves += panel.pos() != window;
        window = panel.pos();
    }
    // Each way the window moves once for most of the 96 points of room;
    // every step of the fall moves it.
    EXPECT_LE(moves, 2 * (300 / 84 + 1) + 10);
    EXPECT_GE(moves, 10);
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

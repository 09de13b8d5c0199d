// Pixels a pet panel presents are the window's pixels on the X server.
#include "platform/PetPanel.h"
#include "support/Waiting.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace zumbly;

namespace {

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Paints the picture, as a pet's view does when Qt asks it to.
class Content final : public QWidget {
public:
    using QWidget::QWidget;
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(rect(), picture);
    }
};

// What the server holds for the window, premultiplied: the colour channels
// (the grab may leave out alpha).
QImage onServer(const PetPanel& panel)
{
    return panel.screen()->grabWindow(panel.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(PetPanelOnX11, PresentedPixelsAreTheWindowsPixels)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    PetPanel panel;
    panel.setContentSize(QSize(120, 90));
    panel.move(300, 200);
    Content content(&panel);
    content.setGeometry(panel.rect());
    QImage picture(panel.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    content.picture = picture;
    panel.orderFrontRegardless();
    ASSERT_TRUE(zumbly::testing::waitFor([&] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }));

    // Rounds of changed rectangles, one batch each: colours, a faint one, and
    // pixels cleared again; the two halves of the shared segment take turns.
    const struct {
        QRect r;
        QColor c;
    } rounds[] = {
        {QRect(0, 0, 120, 90), QColor(255, 0, 0)},   {QRect(10, 20, 30, 40), QColor(0, 0, 255)},
        {QRect(50, 5, 60, 30), QColor(0, 200, 0, 128)}, {QRect(15, 25, 10, 10), Qt::transparent},
        {QRect(100, 70, 20, 20), QColor(250, 200, 0)}, {QRect(0, 0, 1, 1), QColor(1, 2, 3)},
    };
    for (const auto& round : rounds) {
        {
            QPainter p(&picture);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(round.r, round.c);
        }
        content.picture = picture;
        panel.present(picture, round.r);
        PetPanel::flushPresented();
        wait(50);
        EXPECT_EQ(onServer(panel), picture.convertToFormat(QImage::Format_RGB32)) << round.r.x() << "," << round.r.y();
    }
}

// A picture moved as a whole (a walking step) is moved by the server: the
// window then holds the moved pixels, and what was left behind is clear.
TEST(PetPanelOnX11, MovedPixelsAreTheWindowsPixels)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    PetPanel panel;
    panel.setContentSize(QSize(120, 90));
    panel.move(300, 200);
    Content content(&panel);
    content.setGeometry(panel.rect());
    QImage picture(panel.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    content.picture = picture;
    panel.orderFrontRegardless();
    ASSERT_TRUE(zumbly::testing::waitFor([&] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }));
    ASSERT_FALSE(panel.usesShapeFallback()) << "the server moves pixels only with a compositor";

    // A sprite: a frame of colour around a faint middle, clear all round.
    QRect at(30, 30, 24, 20);
    const auto drawnAt = [&](const QRect& r) {
        QImage image(picture.size(), picture.format());
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(r.adjusted(1, 1, -1, -1), QColor(200, 40, 10));
        p.fillRect(r.adjusted(5, 5, -5, -5), QColor(0, 90, 200, 100));
        return image;
    };
    picture = drawnAt(at);
    content.picture = picture;
    panel.present(picture, picture.rect());
    PetPanel::flushPresented();
    wait(50);
    ASSERT_EQ(onServer(panel), picture.convertToFormat(QImage::Format_RGB32));

    // Right and up, left and down, and further than its own size.
    for (const QPoint by : {QPoint(1, -1), QPoint(3, 0), QPoint(-2, 2), QPoint(0, -1), QPoint(40, 25)}) {
        const QRect from = at;
        at.translate(by);
        picture = drawnAt(at);
        content.picture = picture;
        panel.presentMoved(picture, from, by);
        PetPanel::flushPresented();
        wait(50);
        EXPECT_EQ(onServer(panel), picture.convertToFormat(QImage::Format_RGB32)) << by.x() << "," << by.y();
    }
}

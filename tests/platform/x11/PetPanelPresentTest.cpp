// Pixels a pet panel presents are the window's pixels on the X server, and
// where the panel lies in the server's device pixels is where it computes
// (run at scale 2 too, by platform_x11_scaled_tests).
#include "platform/PetPanel.h"
#include "support/Waiting.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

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

// The window's place on the root window and its size, as the server has it.
QRect placeOnServer(WId window)
{
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_get_geometry_reply_t* g =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_window_t>(window)), nullptr);
    if (!g)
        return {};
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(window), g->root, 0, 0), nullptr);
    const QRect r = t ? QRect(t->dst_x, t->dst_y, g->width, g->height) : QRect();
    std::free(t);
    std::free(g);
    return r;
}

// A panel shown on the server with a clear picture, which its content paints
// when Qt asks.
class ShownPetPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qgetenv("QT_QPA_PLATFORM") != "xcb")
            GTEST_SKIP() << "needs an X server";
        panel.setContentSize(QSize(120, 90));
        panel.move(300, 200);
        content.setGeometry(panel.rect());
        picture = QImage(panel.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        content.picture = picture;
        panel.orderFrontRegardless();
        ASSERT_TRUE(
            zumbly::testing::waitFor([&] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }));
    }

    // Sends what changed (by `present`), then reads the window back.
    template <typename Present>
    QImage shown(const QImage& next, Present present)
    {
        picture = next;
        content.picture = picture;
        present();
        PetPanel::flushPresented();
        wait(50);
        return onServer(panel);
    }

    PetPanel panel;
    Content content{&panel};
    QImage picture;
};

} // namespace

TEST_F(ShownPetPanel, PresentedPixelsAreTheWindowsPixels)
{
    // Rounds of changed rectangles, one batch each: colours, a faint one, and
    // pixels cleared again. Each goes out whole (a lone piece goes in its
    // request) and in two and three bands (several pieces go through the
    // shared segment, whose slots take turns and come round again), each
    // time in another shade so a batch not shown is seen.
    const struct {
        QRect r;
        QColor c;
    } rounds[] = {
        {QRect(0, 0, 120, 90), QColor(255, 0, 0)},   {QRect(10, 20, 30, 40), QColor(0, 0, 255)},
        {QRect(50, 5, 60, 30), QColor(0, 200, 0, 128)}, {QRect(15, 25, 10, 10), Qt::transparent},
        {QRect(100, 70, 20, 20), QColor(250, 200, 0)}, {QRect(0, 0, 1, 1), QColor(1, 2, 3)},
    };
    for (const auto& round : rounds) {
        for (int pieces = 1; pieces <= 3; ++pieces) {
            QColor c = round.c;
            if (c.alpha() > 0)
                c.setGreen((c.green() + 40 * (pieces - 1)) % 256);
            QImage next = picture.copy();
            {
                QPainter p(&next);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.fillRect(round.r, c);
            }
            const auto present = [&] {
                const int h = round.r.height();
                for (int i = 0; i < pieces; ++i) {
                    const int top = round.r.top() + h * i / pieces;
                    const int bottom = round.r.top() + h * (i + 1) / pieces;
                    if (bottom > top)
                        panel.present(picture, QRect(round.r.left(), top, round.r.width(), bottom - top));
                }
            };
            EXPECT_EQ(shown(next, present), next.convertToFormat(QImage::Format_RGB32))
                << round.r.x() << "," << round.r.y() << " in " << pieces;
        }
    }
}

// A picture moved as a whole (a walking step) is moved by the server: the
// window then holds the moved pixels, and what was left behind is clear.
TEST_F(ShownPetPanel, MovedPixelsAreTheWindowsPixels)
{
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
    const QImage first = drawnAt(at);
    ASSERT_EQ(shown(first, [&] { panel.present(picture, picture.rect()); }), first.convertToFormat(QImage::Format_RGB32));

    // Right and up, left and down, and further than its own size.
    for (const QPoint by : {QPoint(1, -1), QPoint(3, 0), QPoint(-2, 2), QPoint(0, -1), QPoint(40, 25)}) {
        const QRect from = at;
        at.translate(by);
        const QImage next = drawnAt(at);
        EXPECT_EQ(shown(next, [&] { panel.presentMoved(picture, from, by); }), next.convertToFormat(QImage::Format_RGB32))
            << by.x() << "," << by.y();
    }
}

TEST_F(ShownPetPanel, ItsGeometryInDevicePixelsIsTheServers)
{
    const QScreen* screen = panel.windowHandle()->screen();
    for (const QPoint at : {QPoint(300, 200), QPoint(301, 200), QPoint(17, 333), QPoint(0, 0)}) {
        panel.move(at);
        const QRect expected =
            PetPanel::devicePixelGeometry(panel.geometry(), screen->geometry(), screen->devicePixelRatio());
        QRect server;
        EXPECT_TRUE(zumbly::testing::waitFor([&] { return (server = placeOnServer(panel.winId())) == expected; }))
            << "at " << at.x() << "," << at.y() << " scale " << screen->devicePixelRatio() << ": server "
            << server.x() << "," << server.y() << " " << server.width() << "x" << server.height() << ", computed "
            << expected.x() << "," << expected.y() << " " << expected.width() << "x" << expected.height();
    }
}

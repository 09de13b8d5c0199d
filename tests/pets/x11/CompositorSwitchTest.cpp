// Pets on a desktop whose compositor stops and starts while they are shown.
// The test runs its own xcompmgr on a display that starts without one
// (pets_compositor_tests); under a desktop's own compositor it is skipped.
#include "pets/PetController.h"
#include "pets/PetView.h"
#include "pets/PetWindow.h"
#include "platform/KeyValueStore.h"
#include "platform/PetPanel.h"
#include "sprites/KittenArt.h"
#include "sprites/PetDefinition.h"
#include "store/Settings.h"
#include "support/Waiting.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

// Before Xlib, whose None macro would clash with gtest's.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

using namespace zumbly;
using zumbly::testing::ChildProcess;
using zumbly::testing::waitFor;

namespace {

Display* display() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display(); }

// Asked of the server, not of the code under test.
bool compositorOwnsTheSelection()
{
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display()));
    return XGetSelectionOwner(display(), XInternAtom(display(), name.c_str(), False)) != None;
}

QColor backdropAt(int x, int y) { return (x / 40 + y / 40) % 2 ? QColor(60, 110, 160) : QColor(70, 130, 180); }

// A patterned desktop under the pets, so a black box or a clipped pet shows.
class Backdrop final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (int y = 0; y < height(); y += 40)
            for (int x = 0; x < width(); x += 40)
                p.fillRect(x, y, 40, 40, backdropAt(x, y));
    }
};

// The window's bounding shape; nothing when it has none.
std::optional<QRegion> boundingShape(WId window)
{
    Bool shaped = False, clipShaped = False;
    int x, y, cx, cy;
    unsigned int w, h, cw, ch;
    XShapeQueryExtents(display(), window, &shaped, &x, &y, &w, &h, &clipShaped, &cx, &cy, &cw, &ch);
    if (!shaped)
        return std::nullopt;
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display(), window, ShapeBounding, &count, &ordering);
    QRegion region;
    for (int i = 0; i < count; ++i)
        region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    XFree(rects);
    return region;
}

// Where the picture is at least half opaque: what a shape made from it
// keeps.
QRegion opaquePart(const QImage& picture)
{
    QRegion region;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) >= 128)
                region += QRect(x, y, 1, 1);
    return region;
}

// Compares what the screen shows over the panel with its picture: a fully
// transparent pixel must show the backdrop, a fully opaque one the picture.
// Empty when all agree, else the first difference and how many there are.
std::string screenDiffers(const PetPanel& panel, const QImage& picture)
{
    const QRect g = panel.geometry();
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, g.x(), g.y(), g.width(), g.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    if (screen.size() != picture.size())
        return "no screen grab of the panel";
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2
            && std::abs(qBlue(a) - qBlue(b)) <= 2;
    };
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qAlpha(p) != 0 && qAlpha(p) != 255)
                continue;
            const QRgb want = qAlpha(p) ? p : backdropAt(g.x() + x, g.y() + y).rgb();
            const QRgb seen = screen.pixel(x, y);
            if (near(seen, want))
                continue;
            if (wrong++ == 0)
                first << "at " << x << "," << y << " the screen shows " << std::hex << (seen & 0xffffff)
                      << " instead of " << (want & 0xffffff) << std::dec;
        }
    }
    return wrong ? first.str() + " (" + std::to_string(wrong) + " pixels)" : std::string();
}

class CompositorSwitch : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qgetenv("QT_QPA_PLATFORM") != "xcb")
            GTEST_SKIP() << "needs an X server";
        if (compositorOwnsTheSelection())
            GTEST_SKIP() << "runs its own compositor (pets_compositor_tests)";
        Settings::setShared(&settings);
        store.setValue("roam", false);
        store.setValue("napAfter", 0);
        backdrop.setWindowFlags(Qt::FramelessWindowHint);
        backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
        backdrop.show();
        ASSERT_TRUE(waitFor([&] { return backdrop.windowHandle()->isExposed(); }));
    }
    void TearDown() override { Settings::setShared(nullptr); }

    void startCompositor()
    {
        compositor = std::make_unique<ChildProcess>();
        compositor->start("xcompmgr", {});
        ASSERT_TRUE(waitFor([] { return compositorOwnsTheSelection(); })) << "xcompmgr did not start";
    }
    void stopCompositor()
    {
        compositor->terminate();
        compositor->waitForFinished();
        ASSERT_TRUE(waitFor([] { return !compositorOwnsTheSelection(); }));
    }

    // A pet standing still at x, with no clock driving it: its picture
    // stays as drawn.
    std::unique_ptr<PetController> petAt(double x)
    {
        auto pet = std::make_unique<PetController>(KittenArt::makePet());
        pet->x = x;
        pet->state = PetState::idle;
        pet->stateTime = 0;
        pet->stateDuration = 1e9;
        pet->tick(0.01, 0, QPointF(-500, -500), false);
        return pet;
    }

    // Waits until the pet's panel is shaped as `shaped` says (from its
    // picture, or not at all) and the screen shows the picture over the
    // backdrop.
    static void expectShown(const PetController& pet, bool shaped, const char* when)
    {
        const PetWindow& panel = *pet.window;
        const QImage& picture = pet.view->picture();
        std::optional<QRegion> shape;
        const bool shapeRight = waitFor([&] {
            shape = boundingShape(panel.winId());
            // Equal areas may be split into rectangles differently.
            return shaped ? shape && (*shape ^ opaquePart(picture)).isEmpty() : !shape.has_value();
        });
        EXPECT_TRUE(shapeRight) << when << ": "
                                << (shape ? "shaped, " + std::to_string(shape->rectCount()) + " rectangles"
                                          : std::string("not shaped"));
        std::string diff;
        EXPECT_TRUE(waitFor([&] { return (diff = screenDiffers(panel, picture)).empty(); })) << when << ": " << diff;
    }

    MemoryKeyValueStore store;
    Settings settings{store};
    Backdrop backdrop;
    std::unique_ptr<ChildProcess> compositor;
};

} // namespace

TEST_F(CompositorSwitch, EveryPanelSwitchesBetweenAlphaAndShapeBothWays)
{
    startCompositor();
    const auto first = petAt(400);
    expectShown(*first, false, "composited");

    stopCompositor();
    expectShown(*first, true, "after the compositor stopped");
    // Made while no compositor runs.
    const auto second = petAt(900);
    expectShown(*second, true, "made without a compositor");

    startCompositor();
    expectShown(*first, false, "after the compositor started again");
    expectShown(*second, false, "made without one, after the compositor started");

    stopCompositor();
    expectShown(*first, true, "after the compositor stopped again");
    expectShown(*second, true, "made without one, after the compositor stopped again");
}

// A real pet panel on an X server with a compositor, driven by xdotool.
#include "pets/PetController.h"
#include "pets/PetWindow.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/KeyValueStore.h"
#include "platform/Screens.h"
#include "platform/SystemInput.h"
#include "sprites/KittenArt.h"
#include "sprites/PetDefinition.h"
#include "store/Settings.h"
#include "support/Waiting.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zumbly;
using zumbly::testing::wait;
using zumbly::testing::waitFor;

namespace {

// An ordinary window under the pet that counts the clicks it gets.
class Below final : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

void xdotool(const QStringList& args) { ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString(); }

QStringList at(QPointF qt) { return {"mousemove", QString::number(qRound(qt.x())), QString::number(qRound(qt.y()))}; }

// Every wait below is for a condition, never for a fixed time: on a loaded
// machine the X server, xdotool and our ticks can each lag by a second.
class PetOnDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qgetenv("QT_QPA_PLATFORM") != "xcb")
            GTEST_SKIP() << "needs an X server";
        Settings::setShared(&settings);
        store.setValue("roam", false);
        store.setValue("napAfter", 0);
        below.setGeometry(QGuiApplication::primaryScreen()->geometry());
        below.show();
        ASSERT_TRUE(waitFor([&] { return below.windowHandle()->isExposed(); }));
        pet = new PetController(KittenArt::makePet());
        pet->x = 640;
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const double now = Clock::shared().now();
            step(std::min(0.1, now - last));
            last = now;
        });
        last = Clock::shared().now();
        timer.start(1000 / 30);
        ASSERT_TRUE(waitFor([&] { return pet->window->windowHandle()->isExposed(); }));
        ASSERT_TRUE(waitFor([&] { return pet->state != PetState::jump; })); // the arrival hop
        calm();
    }
    void TearDown() override
    {
        timer.stop();
        delete pet;
        Settings::setShared(nullptr);
    }
    // One tick of the pet with the real pointer and buttons.
    void step(double dt)
    {
        const QPointF mouse = Cursor::shared().location();
        pointer = Screens::shared().toQt(mouse).toPoint();
        pet->tick(dt, input.userIdleSeconds(), mouse, input.buttonsDown());
        seen << pet->state;
    }
    // Moves the X pointer and waits for a tick that has seen it there (and
    // so has updated the panel's input shape).
    void pointAt(QPointF qt)
    {
        xdotool(at(qt));
        ASSERT_TRUE(waitFor([&] { return pointer == qt.toPoint(); })) << "the pet never saw the pointer move";
    }
    // Standing still on the floor until something happens.
    void calm()
    {
        pet->state = PetState::idle;
        pet->stateTime = 0;
        pet->stateDuration = 1e9;
        seen.clear();
    }
    // A point on the pet's body, in X coordinates.
    QPointF body() const { return Screens::shared().toQt(QPointF(pet->x, pet->y + 40)); }
    double floor() const { return pet->screen()->visibleFrame.y(); }

    MemoryKeyValueStore store;
    Settings settings{store};
    Below below;
    PetController* pet = nullptr;
    X11SystemInput input;
    QTimer timer;
    double last = 0;
    QPoint pointer; // where the last tick saw the pointer, in X coordinates
    QSet<PetState> seen;
};

} // namespace

TEST_F(PetOnDesktop, ClicksPassThroughTheTransparentPanel)
{
    ASSERT_TRUE(PetPanel::compositorActive());
    ASSERT_TRUE(pet->window->isVisible());
    // The panel's top-left corner is empty room for the bubble.
    pointAt(pet->window->geometry().topLeft() + QPointF(8, 8));
    EXPECT_TRUE(pet->window->ignoresMouseEvents());
    xdotool({"click", "1"});
    EXPECT_TRUE(waitFor([&] { return below.presses > 0; })) << "the window below got no click";
    EXPECT_EQ(below.presses, 1);
    EXPECT_FALSE(seen.contains(PetState::wave));
}

TEST_F(PetOnDesktop, AClickOnThePetGreetsIt)
{
    pointAt(body());
    EXPECT_FALSE(pet->window->ignoresMouseEvents());
    xdotool({"click", "1"});
    EXPECT_TRUE(waitFor([&] { return seen.contains(PetState::wave); }));
    EXPECT_EQ(below.presses, 0);
}

TEST_F(PetOnDesktop, ARightClickAsksForTheMenuWithoutGreeting)
{
    int asked = 0;
    QObject::connect(pet, &PetController::contextMenuRequested, [&] { ++asked; });
    pointAt(body());
    xdotool({"click", "3"});
    EXPECT_TRUE(waitFor([&] { return asked > 0; }));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(seen.contains(PetState::wave));
    EXPECT_EQ(below.presses, 0);
}

TEST_F(PetOnDesktop, PressDragAndReleaseThrowsThePet)
{
    const QPointF start = body();
    pointAt(start);
    xdotool({"mousedown", "1"});
    for (int i = 1; i <= 8; ++i) {
        xdotool(at(start + QPointF(10 * i, -30 * i)));
        wait(20);
    }
    // The pet hangs from the pointer, high above the floor.
    EXPECT_TRUE(waitFor([&] { return pet->state == PetState::dangle && pet->y > 150; }))
        << "state " << int(pet->state) << ", y " << pet->y;
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(waitFor([&] { return seen.contains(PetState::fall); }));
    // A throw up to the ceiling takes a second or two to come down.
    EXPECT_TRUE(waitFor([&] { return pet->state != PetState::dangle && pet->state != PetState::fall; }, 30000));
    EXPECT_EQ(pet->y, floor()); // back on the floor
    EXPECT_TRUE(seen.contains(PetState::land) || seen.contains(PetState::cry));
    EXPECT_FALSE(seen.contains(PetState::wave));
}

// Ticks here follow the pointer, one per stroke, each as long as a quick
// hand takes for it: how fast the machine starts xdotool changes nothing.
TEST_F(PetOnDesktop, RubbingTheCursorOverThePetPetsIt)
{
    timer.stop();
    const QPointF centre = body();
    for (int i = 0; i < 40 && !seen.contains(PetState::happy); ++i) {
        const QPointF stroke = centre + QPointF(i % 2 ? 14 : -14, 0);
        xdotool(at(stroke));
        ASSERT_TRUE(waitFor([&] { return QCursor::pos() == stroke.toPoint(); }));
        step(0.05);
    }
    EXPECT_TRUE(seen.contains(PetState::happy));
    EXPECT_EQ(below.presses, 0);
}

TEST_F(PetOnDesktop, AfterAWalkThePanelIsWhereQtThinksItIs)
{
    pet->walkTarget = pet->x - 120;
    pet->state = PetState::walk;
    pet->stateTime = 0;
    pet->stateDuration = 1e9;
    ASSERT_TRUE(waitFor([&] { return pet->state != PetState::walk; }, 30000));
    calm();
    EXPECT_LT(pet->x, 640 - 100);
    const QPoint topLeft = pet->window->geometry().topLeft();
    const QString expected = QStringLiteral("X=%1\nY=%2\n").arg(topLeft.x()).arg(topLeft.y());
    QString out;
    EXPECT_TRUE(waitFor([&] {
        QProcess geometry;
        geometry.start("xdotool", {"getwindowgeometry", "--shell", QString::number(pet->window->winId())});
        out = geometry.waitForFinished(20000) ? QString::fromUtf8(geometry.readAllStandardOutput()) : QString();
        return out.contains(expected);
    })) << out.toStdString() << "Qt has " << expected.toStdString();
    // Clicks find the pet where it now stands.
    pointAt(body());
    xdotool({"click", "1"});
    EXPECT_TRUE(waitFor([&] { return seen.contains(PetState::wave); }));
}

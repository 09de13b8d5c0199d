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

#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zumbly;

namespace {

// An ordinary window under the pet that counts the clicks it gets.
class Below final : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void xdotool(const QStringList& args) { ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString(); }

QStringList at(QPointF qt) { return {"mousemove", QString::number(qRound(qt.x())), QString::number(qRound(qt.y()))}; }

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
        wait(100);
        pet = new PetController(KittenArt::makePet());
        pet->x = 640;
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const double now = Clock::shared().now();
            const double dt = std::min(0.1, now - last);
            last = now;
            pet->tick(dt, input.userIdleSeconds(), Cursor::shared().location(), input.buttonsDown());
            seen << pet->state;
        });
        last = Clock::shared().now();
        timer.start(1000 / 30);
        wait(800); // the arrival hop
        calm();
    }
    void TearDown() override
    {
        timer.stop();
        delete pet;
        Settings::setShared(nullptr);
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

    MemoryKeyValueStore store;
    Settings settings{store};
    Below below;
    PetController* pet = nullptr;
    X11SystemInput input;
    QTimer timer;
    double last = 0;
    QSet<PetState> seen;
};

} // namespace

TEST_F(PetOnDesktop, ClicksPassThroughTheTransparentPanel)
{
    ASSERT_TRUE(PetPanel::compositorActive());
    ASSERT_TRUE(pet->window->isVisible());
    // The panel's top-left corner is empty room for the bubble.
    const QPointF corner = pet->window->geometry().topLeft() + QPointF(8, 8);
    xdotool(at(corner));
    wait(200);
    xdotool({"click", "1"});
    wait(300);
    EXPECT_EQ(below.presses, 1);
    EXPECT_FALSE(seen.contains(PetState::wave));
    EXPECT_TRUE(pet->window->ignoresMouseEvents());
}

TEST_F(PetOnDesktop, AClickOnThePetGreetsIt)
{
    xdotool(at(body()));
    wait(200);
    EXPECT_FALSE(pet->window->ignoresMouseEvents());
    xdotool({"click", "1"});
    wait(300);
    EXPECT_TRUE(seen.contains(PetState::wave));
    EXPECT_EQ(below.presses, 0);
}

TEST_F(PetOnDesktop, ARightClickAsksForTheMenuWithoutGreeting)
{
    int asked = 0;
    QObject::connect(pet, &PetController::contextMenuRequested, [&] { ++asked; });
    xdotool(at(body()));
    wait(200);
    xdotool({"click", "3"});
    wait(300);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(seen.contains(PetState::wave));
    EXPECT_EQ(below.presses, 0);
}

TEST_F(PetOnDesktop, PressDragAndReleaseThrowsThePet)
{
    const QPointF start = body();
    xdotool(at(start));
    wait(200);
    xdotool({"mousedown", "1"});
    for (int i = 1; i <= 8; ++i) {
        xdotool(at(start + QPointF(10 * i, -30 * i)));
        wait(20);
    }
    EXPECT_EQ(pet->state, PetState::dangle);
    EXPECT_GT(pet->y, 150);
    xdotool({"mouseup", "1"});
    wait(100);
    EXPECT_TRUE(seen.contains(PetState::fall));
    // A throw up to the ceiling takes a second or two to come down.
    for (int i = 0; i < 50 && pet->state == PetState::fall; ++i)
        wait(100);
    EXPECT_EQ(pet->y, pet->screen()->visibleFrame.y()); // back on the floor
    EXPECT_TRUE(seen.contains(PetState::land) || seen.contains(PetState::cry));
    EXPECT_FALSE(seen.contains(PetState::wave));
}

TEST_F(PetOnDesktop, RubbingTheCursorOverThePetPetsIt)
{
    const QPointF centre = body();
    for (int i = 0; i < 24 && !seen.contains(PetState::happy); ++i) {
        xdotool(at(centre + QPointF(i % 2 ? 14 : -14, 0)));
        wait(40);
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
    for (int i = 0; i < 60 && pet->state == PetState::walk; ++i)
        wait(50);
    calm();
    wait(200);
    QProcess geometry;
    geometry.start("xdotool", {"getwindowgeometry", "--shell", QString::number(pet->window->winId())});
    ASSERT_TRUE(geometry.waitForFinished());
    const QString out = QString::fromUtf8(geometry.readAllStandardOutput());
    const QPoint topLeft = pet->window->geometry().topLeft();
    EXPECT_TRUE(out.contains(QStringLiteral("X=%1\n").arg(topLeft.x()))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Y=%1\n").arg(topLeft.y()))) << out.toStdString();
    EXPECT_LT(pet->x, 640 - 100);
    // Clicks find the pet where it now stands.
    xdotool(at(body()));
    wait(200);
    xdotool({"click", "1"});
    wait(300);
    EXPECT_TRUE(seen.contains(PetState::wave));
}

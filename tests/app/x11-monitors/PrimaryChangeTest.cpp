// The launched application on one wide X screen split into two monitors, as
// xrandr --setmonitor declares them: L (1280 x 800, primary) and R
// (1280 x 1080) to its right, tops level, so their bottom edges differ by 280
// points. Pets stand on both.
#include "app/AppFixture.h"
#include "pets/PetController.h"
#include "pets/PetWindow.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <functional>

using namespace zumbly;
using namespace zumbly::testing;

namespace {

const QRect kL(0, 0, 1280, 800);
const QRect kR(1280, 0, 1280, 1080);

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Polls often: a monitor's blink must come back within the settle time.
bool waitFor(const std::function<bool()>& condition, int ms = 30000)
{
    for (int waited = 0; waited < ms && !condition(); waited += 5)
        wait(5);
    return condition();
}

// Declares and deletes monitors as xrandr --setmonitor and --delmonitor do,
// through a connection of our own: each call returns once the server has
// made the change, with no process to start in between.
class Monitors {
public:
    Monitors() : dpy_(XOpenDisplay(nullptr)) {}
    ~Monitors()
    {
        if (dpy_)
            XCloseDisplay(dpy_);
    }
    bool ok() const { return dpy_ != nullptr; }
    // With the screen's only output, the server adds no monitor of its own
    // for that output.
    void set(const char* name, QRect r, bool primary, bool withOutput = false)
    {
        const Window root = DefaultRootWindow(dpy_);
        XRRMonitorInfo* m = XRRAllocateMonitor(dpy_, withOutput ? 1 : 0);
        m->name = XInternAtom(dpy_, name, False);
        m->primary = primary;
        m->x = r.x();
        m->y = r.y();
        m->width = r.width();
        m->height = r.height();
        m->mwidth = r.width() / 4;
        m->mheight = r.height() / 4;
        if (withOutput) {
            XRRScreenResources* res = XRRGetScreenResources(dpy_, root);
            m->outputs[0] = res->outputs[0];
            XRRFreeScreenResources(res);
        }
        XRRSetMonitor(dpy_, root, m);
        XSync(dpy_, False);
        XFree(m);
    }
    void remove(const char* name)
    {
        XRRDeleteMonitor(dpy_, DefaultRootWindow(dpy_), XInternAtom(dpy_, name, False));
        XSync(dpy_, False);
    }
    // Makes R primary or L primary again: deleted and declared at once,
    // the server held meanwhile, so no client ever sees it gone.
    void makePrimary(const char* name)
    {
        const bool l = QByteArray(name) == "L";
        XGrabServer(dpy_);
        remove(name);
        set(name, l ? kL : kR, true, l);
        XUngrabServer(dpy_);
        XSync(dpy_, False);
    }

private:
    Display* dpy_;
};

QString primaryName() { return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->name() : QString(); }

QStringList screenNames()
{
    QStringList names;
    for (const QScreen* s : QGuiApplication::screens())
        names << s->name();
    names.sort();
    return names;
}

// The panel's place as the X server has it.
QString xGeometry(const PetController* pet)
{
    QProcess p;
    p.start("xdotool", {"getwindowgeometry", "--shell", QString::number(pet->window->winId())});
    p.waitForFinished();
    return QString::fromLatin1(p.readAllStandardOutput());
}

// AppFixture's settings, library and recorded sounds, with the real screens,
// clock, cursor and input.
class TwoMonitors : public AppFixture {
protected:
    void SetUp() override
    {
        if (qgetenv("QT_QPA_PLATFORM") != "xcb")
            GTEST_SKIP() << "needs an X server";
        ASSERT_TRUE(monitors.ok());
        Settings::setShared(&settings);
        SoundPlayer::setShared(&player);
        store.setValue("roam", false);
        store.setValue("napAfter", 0);

        // Declared once for all tests: the server keeps them.
        const auto declared = [] { return screenNames() == QStringList{"L", "R"} && primaryName() == "L"; };
        if (!declared()) {
            monitors.set("L", kL, true, true);
            monitors.set("R", kR, false);
        }
        ASSERT_TRUE(waitFor(declared));

        const QString alpha = addStoredPet("Alpha");
        store.setValue("activePets", ids({"builtin.kitten", alpha}));
        model = std::make_unique<AppModel>(petsFolder);
        delegate = std::make_unique<AppDelegate>(*model, std::make_unique<CountingWindow>(), AppDelegate::Hooks{},
                                                 std::make_unique<X11SystemInput>());
        delegate->didFinishLaunching(true);
        wait(300); // the arrival hops end
        ASSERT_EQ(Screens::shared().primaryBottom(), 800);
        onL = model->controller("builtin.kitten");
        onR = model->controller(alpha);
        ASSERT_TRUE(onL && onR);
        stand(onL, 640);
        stand(onR, 1920);
        wait(300);
        QObject::connect(&watch, &QTimer::timeout, [this] {
            for (PetController* c : {onL, onR})
                seen << c->state;
        });
        watch.start(5);
    }
    void TearDown() override
    {
        watch.stop();
        delegate.reset();
        model.reset();
        Settings::setShared(nullptr);
        SoundPlayer::setShared(nullptr);
    }
    // Standing still on the floor of the screen under x.
    static void stand(PetController* pet, double x)
    {
        const Screens& screens = Screens::shared();
        pet->x = x;
        pet->y = screens.at(screens.layout().indexAt({x, 0})).visibleFrame.y();
        pet->state = PetState::idle;
        pet->stateTime = 0;
        pet->stateDuration = 1e9;
    }

    struct Place {
        QRect qt;
        QString x;
        bool operator==(const Place&) const = default;
    };
    Place place(const PetController* pet) const { return {pet->window->geometry(), xGeometry(pet)}; }

    Monitors monitors;
    PetController* onL = nullptr;
    PetController* onR = nullptr;
    QTimer watch;
    QSet<PetState> seen;
};

} // namespace

TEST_F(TwoMonitors, ChangingThePrimaryLeavesEveryPetWhereItStands)
{
    const Place l = place(onL), r = place(onR);
    player.played.clear();
    seen.clear();

    monitors.makePrimary("R");
    ASSERT_TRUE(waitFor([] { return primaryName() == "R"; }));
    ASSERT_TRUE(waitFor([] { return Screens::shared().primaryBottom() == 1080; })); // settled and carried over
    wait(500);
    EXPECT_EQ(place(onL), l);
    EXPECT_EQ(place(onR), r);
    EXPECT_EQ(onL->y, 280);
    EXPECT_EQ(onR->y, 0);

    monitors.makePrimary("L");
    ASSERT_TRUE(waitFor([] { return primaryName() == "L"; }));
    ASSERT_TRUE(waitFor([] { return Screens::shared().primaryBottom() == 800; }));
    wait(500);
    EXPECT_EQ(place(onL), l);
    EXPECT_EQ(place(onR), r);

    EXPECT_EQ(seen, QSet<PetState>{PetState::idle});
    EXPECT_TRUE(player.played.empty());
}

TEST_F(TwoMonitors, AMonitorGoneForAMomentLeavesItsWalkingPetWalking)
{
    // R is declared again as soon as Qt has seen it go. On a loaded machine
    // Qt may still see it back only after the change settled: that was no
    // blink, so the pet is put back and R blinks again.
    bool blinked = false;
    for (int attempt = 0; attempt < 10 && !blinked; ++attempt) {
        ASSERT_TRUE(waitFor([] { return Screens::shared().count() == 2; })); // settled with R
        stand(onR, 1920);
        onR->walkTarget = 2400;
        onR->state = PetState::walk;
        PetController::wakeLoop();
        seen.clear();
        bool back = false;
        bool settledWithoutR = false;
        const auto gone = QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, [&] { monitors.set("R", kR, false); });
        const auto added = QObject::connect(qGuiApp, &QGuiApplication::screenAdded, [&] {
            back = true;
            settledWithoutR = Screens::shared().count() < 2;
        });
        monitors.remove("R");
        ASSERT_TRUE(waitFor([&] { return back; }));
        QObject::disconnect(gone);
        QObject::disconnect(added);
        blinked = !settledWithoutR;
        wait(300);
    }
    ASSERT_TRUE(blinked) << "Qt never saw R back within the settle time";
    EXPECT_EQ(onR->state, PetState::walk);
    EXPECT_GT(onR->x, 1920);
    EXPECT_FALSE(seen.contains(PetState::fall));
    EXPECT_FALSE(seen.contains(PetState::land));
}

// Puts the kitten on the desktop, driven at 30 Hz like the app, with its
// settings kept in memory. Options pin it in one state for a look:
//   zumbly-pet-demo [--state walk|sleep|dangle|idle] [--say TEXT]
//                   [--backdrop] [--shot FILE --after SECONDS]
#include "pets/PetController.h"
#include "pets/PetWindow.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/SystemInput.h"
#include "sprites/KittenArt.h"
#include "sprites/PetDefinition.h"
#include "store/Settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

using namespace zumbly;

namespace {

// A patterned "desktop" under the pet, to show what the panel lets through.
class Backdrop final : public QWidget {
public:
    Backdrop() { setWindowFlags(Qt::FramelessWindowHint); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (int y = 0; y < height(); y += 40)
            for (int x = 0; x < width(); x += 40)
                p.fillRect(x, y, 40, 40, ((x + y) / 40) % 2 ? QColor(60, 110, 160) : QColor(70, 130, 180));
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Qt's platform plugin defaults to xcb only when the variable is unset or empty, so a caller
    // can still choose another platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QCommandLineParser args;
    args.addOptions({{"state", "Pin the pet in a state.", "state"},
                     {"say", "Show a bubble.", "text"},
                     {"backdrop", "Draw a patterned desktop."},
                     {"shot", "Save a screenshot of the screen.", "file"},
                     {"after", "Seconds before the screenshot.", "seconds", "2"}});
    args.process(app);

    MemoryKeyValueStore store;
    Settings settings(store);
    // Everything that reads the shared settings sees this in-memory store, so nothing the demo
    // changes is kept between runs; settings lives until main returns.
    Settings::setShared(&settings);

    Backdrop backdrop;
    if (args.isSet("backdrop")) {
        // The backdrop covers the whole primary screen, so every transparent part of the pet's
        // panel shows the pattern.
        backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
        backdrop.show();
    }

    auto* pet = new PetController(KittenArt::makePet());
    const QString state = args.value("state");
    const QString say = args.value("say");
    X11SystemInput input;
    double last = Clock::shared().now();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const double now = Clock::shared().now();
        // A late tick counts as at most 0.1 s, so a stall does not move the pet in one big jump.
        const double dt = std::min(0.1, now - last);
        last = now;
        const InputSample in = input.sample();
        double idle = in.userIdle;
        if (state == "sleep") {
            // Sleep is forced by passing a huge idle time to tick rather than the real one; a pet
            // already sleeping or jumping is left in its state.
            if (pet->state != PetState::sleep && pet->state != PetState::jump)
                pet->state = PetState::idle;
            idle = 1e6;
        } else if (state == "dangle") {
            pet->state = PetState::dangle;
            // Dangle and its height are set again before every tick, overriding whatever the
            // previous tick did.
            pet->y = 300;
        } else if (state == "walk" && pet->state != PetState::walk && pet->state != PetState::jump) {
            pet->state = PetState::walk;
            // The target is on the far side: at x 700 it walks to 100, at x 300 to 1180, so it
            // paces back and forth.
            pet->walkTarget = pet->x > 640 ? 100 : 1180;
        } else if (state == "idle" && pet->state != PetState::jump) {
            pet->state = PetState::idle;
            pet->stateDuration = 1e9;
        }
        // The bubble is said again when none shows or under half a second of it remains, so it
        // never disappears.
        if (!say.isEmpty() && (!pet->bubbleText || pet->bubbleUntil - pet->time < 0.5))
            pet->say(say);
        pet->tick(dt, idle, in.mouse, in.buttonsDown);
    });
    // Integer division gives a 33 ms interval.
    timer.start(1000 / 30);

    if (args.isSet("shot")) {
        const QString file = args.value("shot");
        // The default of "2" seconds becomes a 2000 ms delay.
        QTimer::singleShot(static_cast<int>(args.value("after").toDouble() * 1000), [file] {
            // The composited screen as the user sees it.
            const int rc = QProcess::execute("import", {"-window", "root", file});
            QCoreApplication::exit(rc == 0 ? 0 : 1);
        });
    }
    return app.exec();
}

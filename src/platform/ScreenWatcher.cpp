/*
 * Turns Qt's screen signals into one changed() signal. Each screen added, removed, made primary,
 * resized or rescaled calls note(), which restarts one single-shot timer, so changed() fires
 * kSettleMs after the last signal of a burst. Screens are watched at construction and as they
 * appear.
 */
#include "platform/ScreenWatcher.h"

#include <QGuiApplication>
#include <QScreen>

namespace zumbly {

ScreenWatcher::ScreenWatcher(QObject* parent) : QObject(parent)
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &ScreenWatcher::changed);
    // Without a GUI application only the timer is set up; note() still works.
    if (!qGuiApp)
        return;
    // The new screen is connected before noting, so its own later changes also count.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
        watch(s);
        note();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenWatcher::note);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenWatcher::note);
    for (QScreen* s : QGuiApplication::screens())
        watch(s);
}

void ScreenWatcher::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenWatcher::note);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenWatcher::note);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &ScreenWatcher::note);
}

void ScreenWatcher::note()
{
    // Restarting the timer folds a burst into one change.
    settle_.start();
}

} // namespace zumbly

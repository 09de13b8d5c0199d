/*
 * Polls the session's idle time over D-Bus every kIntervalMs. It tries the services in kSources in
 * order until one answers with an unsigned integer, then keeps asking that one. ask() keeps at
 * most one asynchronous call in flight. answered() turns the reply into seconds or moves on to the
 * next service. Once none is left, the timer stops and one note goes to standard error.
 */
#include "platform/SessionIdle.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QMetaType>

#include <array>
#include <cstdio>

namespace zumbly {

namespace {

struct Source {
    const char* service;
    const char* path;
    const char* interface;
    const char* method;
    // This factor turns the reply into seconds: a Mutter reply of 90000 ms times 0.001 gives 90.
    double secondsPerUnit;
};

// GNOME's answer is in milliseconds; the screen saver interface's (KDE,
// Xfce and others) in seconds.
constexpr std::array<Source, 3> kSources{{
    {"org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor",
     "GetIdletime", 0.001},
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
     "GetSessionIdleTime", 1.0},
    {"org.freedesktop.ScreenSaver", "/ScreenSaver", "org.freedesktop.ScreenSaver", "GetSessionIdleTime", 1.0},
}};

constexpr int kCallTimeoutMs = 2000;

} // namespace

SessionIdle::SessionIdle(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus)
{
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &SessionIdle::ask);
    timer_.start();
    ask();
}

void SessionIdle::ask()
{
    // Ticks that come while a call is pending are dropped, not queued.
    if (waiting_)
        return;
    // Without a bus no call would ever finish.
    if (!bus_.isConnected()) {
        // The empty message fails the reply check, so each service is passed over in turn at once
        // and polling stops.
        answered(QDBusMessage());
        return;
    }
    const Source& s = kSources[source_];
    const QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(s.service), QLatin1String(s.path),
                                                             QLatin1String(s.interface), QLatin1String(s.method));
    waiting_ = true;
    // The watcher is parented to this object and deleted after it finishes.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        waiting_ = false;
        answered(w->reply());
    });
}

void SessionIdle::answered(const QDBusMessage& reply)
{
    // Only a method reply with one argument counts; errors and timeouts give an empty value.
    const QVariant value = reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1
        ? reply.arguments().front()
        : QVariant();
    const int type = value.typeId();
    if (type == QMetaType::ULongLong || type == QMetaType::UInt) {
        found_ = true;
        seconds_ = double(value.toULongLong()) * kSources[source_].secondsPerUnit;
        return;
    }
    // A service that answered before keeps its place through a missed answer.
    if (found_)
        return;
    // The next service is asked at once instead of waiting for the next tick.
    if (++source_ < kSources.size()) {
        ask();
        return;
    }
    timer_.stop();
    std::fputs("Zumbly cannot tell how long you have been away (the X server has no MIT-SCREEN-SAVER extension "
               "and no idle time service answers on D-Bus), so napping is off.\n",
               stderr);
}

} // namespace zumbly

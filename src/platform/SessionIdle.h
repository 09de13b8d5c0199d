#pragma once
// How long the user has been idle, asked of the desktop session over D-Bus:
// for X servers without the MIT-SCREEN-SAVER extension (XWayland), whose
// own idle time reads 0. Asked once a second without waiting for the answer
// (napping works on minutes); the first service that answers is kept:
// org.gnome.Mutter.IdleMonitor, else org.freedesktop.ScreenSaver. When none
// does, one line on standard error says that napping is off.
#include <QDBusConnection>
#include <QObject>
#include <QTimer>

namespace zumbly {

class SessionIdle final : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 1000;

    explicit SessionIdle(const QDBusConnection& bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // The last answer in seconds; 0 before the first and when none answers.
    double seconds() const { return seconds_; }

private:
    void ask();
    void answered(const QDBusMessage& reply);

    QDBusConnection bus_;
    QTimer timer_;
    std::size_t source_ = 0; // the service asked
    bool found_ = false;     // it has answered: it stays the one asked
    bool waiting_ = false;
    double seconds_ = 0;
};

} // namespace zumbly

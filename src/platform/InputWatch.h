#pragma once
// Tells once that the user did something (moved or pressed the pointer,
// scrolled, pressed a key), anywhere on the display, without polling: armed,
// it listens to the X server's raw input events on the root window; the
// first one disarms it (stops the listening, so a moving mouse does not wake
// the app at its event rate) and emits `activity`.
#include <QObject>

namespace zumbly {

class InputWatch final : public QObject {
    Q_OBJECT
public:
    explicit InputWatch(QObject* parent = nullptr);
    ~InputWatch() override;

    // Whether the display can tell (X Input 2.1 or later on an X11 display).
    // Without, the caller keeps polling.
    bool available() const;
    void arm(); // no-op when armed or unavailable
    void disarm();
    bool armed() const;

signals:
    void activity();

private:
    bool armed_ = false;
};

} // namespace zumbly

#pragma once
// What the main loop reads once per frame about the user's input, for every
// pet at once. Tests use a scripted source.
#include <QPointF>

namespace zumbly {

class SystemInput {
public:
    virtual ~SystemInput() = default;
    // Seconds since the user's last keyboard, mouse or other input event.
    virtual double userIdleSeconds() = 0;
    // Cursor in global points, origin bottom-left of the primary screen, y up.
    virtual QPointF mouse() = 0;
    // Any of the left, middle or right buttons held anywhere on the desktop.
    virtual bool buttonsDown() = 0;
};

// The X server's view: XScreenSaver idle time (0 without the extension) and
// the pointer's button mask.
class X11SystemInput final : public SystemInput {
public:
    X11SystemInput();
    ~X11SystemInput() override;
    double userIdleSeconds() override;
    QPointF mouse() override;
    bool buttonsDown() override;

private:
    struct Private;
    Private* d;
};

} // namespace zumbly

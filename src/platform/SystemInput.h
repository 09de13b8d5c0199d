#pragma once
// What the main loop reads once per frame about the user's input, shared by
// every pet. Tests use a scripted source.
#include <QPointF>

#include <functional>
#include <optional>
#include <memory>

namespace zumbly {

struct InputSample {
    double userIdle = 0;   // seconds since the last keyboard, mouse or other input
    QPointF mouse;         // cursor in y-up global points (see Screens)
    bool buttonsDown = false; // left, middle or right button held anywhere
};

class SystemInput {
public:
    virtual ~SystemInput() = default;
    virtual InputSample sample() = 0;
    // Waiting without asking: armed, the user's first input anywhere (the
    // pointer moved or pressed, a key) calls onActivity once and disarms.
    // False when the display cannot tell; the caller then keeps asking.
    virtual bool watch() { return false; }
    virtual void stopWatching() {}
    std::function<void()> onActivity;
    // A pointer moved by a program or the window manager (a warp) is no
    // input, so the watch does not tell of it; while watching, the caller
    // looks now and then. lookAtPointer() asks (the question goes out with
    // the next write); lookedAtPointer() is the answer once it has come,
    // without waiting, and then nothing until the next look.
    virtual void lookAtPointer() {}
    virtual std::optional<QPointF> lookedAtPointer() { return std::nullopt; }

    // Single readings, for callers outside the main loop.
    double userIdleSeconds() { return sample().userIdle; }
    bool buttonsDown() { return sample().buttonsDown; }
};

// The X server's view: the pointer (position and buttons 1-3) and the
// screen saver's idle time (without the extension, as on XWayland, the
// session's idle time over D-Bus, see SessionIdle). A sample answers the
// query the previous one sent, which went out with that frame's pixels: a
// frame then neither waits for the server nor wakes it twice, and a sample
// is a frame old. After a pause (a quarter of a second) it asks afresh.
// It watches through InputWatch when the display's screen saver idle time
// is there too (the watch then sees every input that resets it); on
// XWayland, whose X server never sees input in other clients, it does not.
class X11SystemInput final : public SystemInput {
public:
    X11SystemInput();
    ~X11SystemInput() override;
    InputSample sample() override;
    bool watch() override;
    void stopWatching() override;
    void lookAtPointer() override;
    std::optional<QPointF> lookedAtPointer() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zumbly

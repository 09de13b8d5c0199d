#pragma once
// What the main loop reads once per frame about the user's input, for every
// pet at once (the cursor itself is platform/Cursor). Tests use a scripted
// source.
#include <memory>

namespace zumbly {

class SystemInput {
public:
    virtual ~SystemInput() = default;
    // Seconds since the user's last keyboard, mouse or other input event.
    virtual double userIdleSeconds() = 0;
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
    bool buttonsDown() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zumbly

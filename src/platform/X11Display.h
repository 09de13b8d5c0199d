#pragma once
// The X server Zumbly talks to: whether one can be reached before the
// application starts, and the running application's connection to it.
struct xcb_connection_t;

namespace zumbly::X11Display {

// Connects to the display named by DISPLAY and lets go again. False when
// DISPLAY is unset or names no server that answers.
bool reachable();

// The application's own connection (Qt's); null before the application
// exists or off X11 (the offscreen platform of tests and automatic runs).
xcb_connection_t* connection();

} // namespace zumbly::X11Display

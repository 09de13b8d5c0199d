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

// The application's connection has failed: the X server went away (the
// session ended) or closed it.
bool connectionLost();

// A system tray (XEmbed) runs on the application's screen: someone owns
// its _NET_SYSTEM_TRAY_S<screen> selection. One round trip.
bool systemTrayRunning();

} // namespace zumbly::X11Display

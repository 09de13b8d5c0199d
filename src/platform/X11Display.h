#pragma once
// Whether the X server Zumbly is about to use can be reached at all.
namespace zumbly::X11Display {

// Connects to the display named by DISPLAY and lets go again. False when
// DISPLAY is unset or names no server that answers.
bool reachable();

} // namespace zumbly::X11Display

#pragma once
// Keeps the pet panels above ordinary windows. The X server stacks the
// panels, which bypass the window manager, in plain map and raise order: a
// window mapped or raised later (our main window without a window manager,
// or a frame that a window manager raises to the very top) would cover
// them. Whenever a top-level window is mapped or restacked, panels that
// ended up under the topmost ordinary window (the frame of the window
// manager's topmost client, or without one the topmost window that does
// not bypass it) go directly above it, in their own order; windows
// floating over ordinary ones (menus, notifications, a screen lock) stay
// above the panels, and no panel is focused or activated. Nothing happens
// off X11.
#include <QtGui/qwindowdefs.h>

namespace zumbly::FloatingLayer {

void add(WId panel);
void remove(WId panel);

// How many times the stacking order was read from the server (for tests:
// moving windows around must not cost any).
int stackReads();

} // namespace zumbly::FloatingLayer

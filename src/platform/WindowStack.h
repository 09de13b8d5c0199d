#pragma once
// The process's own top-level windows in the order the window system stacks
// them, back to front.
#include <QList>

class QWidget;

namespace zumbly::WindowStack {

// `windows` sorted back to front. On X11 the order is the root window's
// stacking order (each window placed where its top-level ancestor, a
// window manager frame or the window itself, stands); elsewhere windows
// that stay on top come last and the rest keep Qt's order of creation.
QList<QWidget*> backToFront(QList<QWidget*> windows);

} // namespace zumbly::WindowStack

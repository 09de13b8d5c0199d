#pragma once
// Named places on screen for demo scripts: a widget tagged with an anchor
// identifier reports its frame whenever it is shown, moved, resized or
// reparented, and the frame stays in the table for the life of the process.
#include <QHash>
#include <QRectF>
#include <QString>

class QWidget;

namespace quorix {

class DemoAnchors {
public:
    static DemoAnchors& shared();

    // Identifier -> the tagged widget's bounds in global points (origin at
    // the bottom-left of the main display, y growing upward). Main thread only.
    QHash<QString, QRectF> frames;
};

// Tags `widget` with `id` (a later call with another identifier re-tags it;
// the old entry stays) and reports at once when the widget is on screen.
QWidget* demoAnchor(QWidget* widget, const QString& id);

} // namespace quorix

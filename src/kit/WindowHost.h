#pragma once
// The kit's own windows, one per identifier: showing an identifier whose
// window is on screen brings it forward; otherwise a fresh window is built.
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace quorix {

class WindowHost {
public:
    // `size.width()` fixes the content's width; the height follows the content.
    static void show(const QString& id, const QString& title, QSize size,
                     const std::function<QWidget*()>& content);
    static void close(const QString& id);
    // The window last built for `id`, visible or not, or null.
    static QWidget* window(const QString& id);
};

} // namespace quorix

/*
 * Keeps one top-level window per identifier in a process-wide registry of guarded pointers. show()
 * only raises and activates a visible window. Otherwise it builds a new one from the content
 * factory and schedules the old one's deletion. close() and window() read the registry, whose
 * QPointer entries turn null once their window is deleted.
 */
#include "kit/WindowHost.h"

#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace quorix {

namespace {

QHash<QString, QPointer<QWidget>>& windows()
{
    static QHash<QString, QPointer<QWidget>> registry;
    return registry;
}

void bringForward(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void WindowHost::show(const QString& id, const QString& title, QSize size,
                      const std::function<QWidget*()>& content)
{
    // operator[] inserts a null entry for an unseen id, so `slot` is a reference the code can
    // assign to below.
    QPointer<QWidget>& slot = windows()[id];
    if (slot && slot->isVisible()) {
        bringForward(slot);
        return;
    }
    // Floating, closable, neither minimisable nor resizable; kept when closed.
    auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                             | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    window->setWindowTitle(title);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // SetFixedSize pins the window to the layout's size hint, so its height follows the content
    // and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QWidget* view = content();
    view->setFixedWidth(size.width());
    layout->addWidget(view);
    window->adjustSize();
    // Centred in the primary screen's available area; with no screen the window keeps its default
    // position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());

    // A hidden window from an earlier show() is replaced and deleted later, so events already
    // queued for it are still delivered.
    if (slot)
        slot->deleteLater();
    slot = window;
    bringForward(window);
}

void WindowHost::close(const QString& id)
{
    if (QWidget* window = windows().value(id))
        window->close();
}

QWidget* WindowHost::window(const QString& id) { return windows().value(id); }

} // namespace quorix

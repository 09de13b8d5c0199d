/*
 * Shows the application's window icon as a fixed square label with a faint drop shadow under it.
 * It stays empty when no window icon is set.
 */
#include "kit/update/AppIconView.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QIcon>

namespace quorix {

AppIconView::AppIconView(int size, QWidget* parent) : QLabel(parent)
{
    setFixedSize(size, size);
    setAlignment(Qt::AlignCenter);
    const QIcon icon = QGuiApplication::windowIcon();
    // The icon is rendered for the device pixel ratio and then scaled to exactly size × ratio,
    // ignoring aspect ratio, so a non-square icon is stretched to fill the square.
    if (!icon.isNull())
        setPixmap(icon.pixmap(QSize(size, size), devicePixelRatioF()).scaled(
            QSize(size, size) * devicePixelRatioF(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 38));
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    setGraphicsEffect(shadow);
}

} // namespace quorix

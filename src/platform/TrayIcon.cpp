#include "platform/TrayIcon.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>

namespace zumbly {

namespace {

QPixmap drawPaw(int side)
{
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 32.0, side / 32.0);
    QPainterPath paw;
    // Main pad: a rounded heart-like blob, then four toes in an arc above it.
    paw.addEllipse(QRectF(8.5, 15.5, 15, 12.5));
    paw.addEllipse(QRectF(3.0, 10.0, 6.0, 7.5));
    paw.addEllipse(QRectF(9.0, 4.0, 6.0, 8.0));
    paw.addEllipse(QRectF(17.0, 4.0, 6.0, 8.0));
    paw.addEllipse(QRectF(23.0, 10.0, 6.0, 7.5));
    paw.setFillRule(Qt::WindingFill);
    // A dark rim keeps the light paw visible on light and dark panels alike.
    p.setPen(QPen(QColor(0x3B, 0x26, 0x20), 2.0));
    p.setBrush(QColor(0xFF, 0x9F, 0x43));
    p.drawPath(paw.simplified());
    return pm;
}

} // namespace

QIcon TrayIcon::pawIcon()
{
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(drawPaw(side));
    return icon;
}

bool TrayIcon::trayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

TrayIcon::TrayIcon(MenuFiller fill, QObject* parent)
    : QObject(parent), fill_(std::move(fill)), menu_(std::make_unique<QMenu>()), tray_(new QSystemTrayIcon(this))
{
    tray_->setIcon(pawIcon());
    tray_->setToolTip(QStringLiteral("Zumbly"));
    tray_->setContextMenu(menu_.get());
    connect(menu_.get(), &QMenu::aboutToShow, this, &TrayIcon::refill);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            menu_->popup(QCursor::pos());
    });
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::show() { tray_->show(); }

void TrayIcon::refill()
{
    menu_->clear();
    if (fill_)
        fill_(menu_.get());
}

} // namespace zumbly

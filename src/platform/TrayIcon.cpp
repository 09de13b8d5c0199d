#include "platform/TrayIcon.h"

#include "platform/SelectionWatch.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>
#include <QTimer>

#include <utility>

namespace zumbly {

namespace {

// Where StatusNotifierItem hosts (KDE, waybar, the GNOME extension, …)
// announce themselves.
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// An XEmbed tray announces itself only to clients listening on the root
// window; without XFixes to hear it, its selection's owner is asked now and
// then.
constexpr int kXEmbedPollMs = 1000;

bool xembedTrayRuns()
{
    const SelectionWatch* tray = SelectionWatch::systemTray();
    return tray && tray->owned();
}
// A launch waits this long at most to learn whether a tray runs. The call
// itself may take longer (a bus starting the watcher): its answer still
// brings the paw.
constexpr int kAnswerMs = 1000;

QDBusMessage hostQuery()
{
    QDBusMessage m = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
    m << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    return m;
}

bool saysHostRegistered(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().front().value<QDBusVariant>().variant().toBool();
}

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

TrayIcon::TrayIcon(MenuFiller fill, QObject* parent)
    : QObject(parent), fill_(std::move(fill)), menu_(std::make_unique<QMenu>())
{
    connect(menu_.get(), &QMenu::aboutToShow, this, &TrayIcon::refill);
}

TrayIcon::~TrayIcon() = default;

// Asked here rather than of Qt: Qt decides between a StatusNotifierItem and
// XEmbed once per process, at the first tray icon or availability check, and
// keeps that answer (and asks the bus with a blocking call). So no
// QSystemTrayIcon exists before a tray does.
void TrayIcon::show()
{
    if (tray_) {
        tray_->show();
        return;
    }
    if (watching_)
        return;
    if (xembedTrayRuns())
        return dock();
    watch();
    if (!watcher_) // no session bus
        return answer(false);
    askForHost();
    QTimer::singleShot(kAnswerMs, this, [this] { answer(false); });
}

void TrayIcon::watch()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        watcher_ = new QDBusServiceWatcher(kWatcherService, bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, &TrayIcon::askForHost);
        // A watcher may start before its host (waybar makes one if none runs).
        bus.connect(QString(), kWatcherPath, kWatcherService, QStringLiteral("StatusNotifierHostRegistered"), this,
                    SLOT(hostRegistered()));
    }
    watching_ = true;
    if (SelectionWatch* tray = SelectionWatch::systemTray(); tray && tray->followed()) {
        connect(tray, &SelectionWatch::ownedChanged, this, [this](bool owned) {
            if (owned)
                dock();
        });
        return;
    }
    xembedPoll_ = new QTimer(this);
    connect(xembedPoll_, &QTimer::timeout, this, [this] {
        if (xembedTrayRuns())
            dock();
    });
    xembedPoll_->start(kXEmbedPollMs);
}

void TrayIcon::hostRegistered() { askForHost(); }

void TrayIcon::askForHost()
{
    auto* call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(hostQuery()), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (saysHostRegistered(w->reply()))
            dock();
        else
            answer(false);
    });
}

void TrayIcon::answer(bool trayRuns)
{
    if (trayRuns_)
        return;
    trayRuns_ = trayRuns;
    emit checked(trayRuns);
}

void TrayIcon::dock()
{
    if (tray_)
        return;
    if (watcher_) {
        QDBusConnection::sessionBus().disconnect(QString(), kWatcherPath, kWatcherService,
                                                 QStringLiteral("StatusNotifierHostRegistered"), this,
                                                 SLOT(hostRegistered()));
        delete std::exchange(watcher_, nullptr);
    }
    if (xembedPoll_) // this may be its timeout
        std::exchange(xembedPoll_, nullptr)->deleteLater();
    if (SelectionWatch* tray = SelectionWatch::systemTray())
        disconnect(tray, &SelectionWatch::ownedChanged, this, nullptr);

    tray_ = new QSystemTrayIcon(this);
    tray_->setIcon(pawIcon());
    tray_->setToolTip(QStringLiteral("Zumbly"));
    tray_->setContextMenu(menu_.get());
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            menu_->popup(QCursor::pos());
    });
    tray_->show();
    answer(true);
}

void TrayIcon::refill()
{
    menu_->clear();
    if (fill_)
        fill_(menu_.get());
}

} // namespace zumbly

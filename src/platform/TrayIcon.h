#pragma once
// The paw in the system tray. Its menu is filled anew each time it is about
// to open; a left click opens it too. A tray that starts after the app (a
// panel started later at login) gets the paw when it appears.
#include <QIcon>
#include <QObject>

#include <functional>
#include <memory>

class QDBusServiceWatcher;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace zumbly {

class TrayIcon final : public QObject {
    Q_OBJECT
public:
    using MenuFiller = std::function<void(QMenu*)>;

    // The paw, drawn in code at the usual tray sizes.
    static QIcon pawIcon();
    // A tray runs now: a StatusNotifierItem host on the session bus or an
    // XEmbed tray on the X screen.
    static bool trayAvailable();

    explicit TrayIcon(MenuFiller fill, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Shows the paw now if a tray runs, else as soon as one starts.
    void show();
    QMenu* menu() const { return menu_.get(); }

private slots:
    // The StatusNotifierWatcher says a host has registered.
    void hostRegistered();

private:
    void refill();
    void watch();
    void askForHost();
    void dock();

    MenuFiller fill_;
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* tray_ = nullptr;
    QDBusServiceWatcher* watcher_ = nullptr;
    QTimer* xembedPoll_ = nullptr;
};

} // namespace zumbly

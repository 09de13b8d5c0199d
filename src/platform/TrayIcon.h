#pragma once
// The paw in the system tray. Its menu is filled anew each time it is about
// to open; a left click opens it too. A tray that starts after the app (a
// panel started later at login) gets the paw when it appears.
#include <QIcon>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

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

    explicit TrayIcon(MenuFiller fill, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Shows the paw now if a tray runs, else as soon as one starts. Never
    // waits: an XEmbed tray on the X screen is seen at once, a
    // StatusNotifierItem host on the session bus when the bus answers.
    void show();
    // Whether a tray ran when show() asked, once that is known.
    std::optional<bool> trayRuns() const { return trayRuns_; }
    QMenu* menu() const { return menu_.get(); }

signals:
    // The answer to show()'s question, once: false without an answer within
    // a second (a slow or starting bus). A tray found later still gets the paw.
    void checked(bool trayRuns);

private slots:
    // The StatusNotifierWatcher says a host has registered.
    void hostRegistered();

private:
    void refill();
    void watch();
    void askForHost();
    void dock();
    void answer(bool trayRuns);

    MenuFiller fill_;
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* tray_ = nullptr;
    QDBusServiceWatcher* watcher_ = nullptr;
    QTimer* xembedPoll_ = nullptr; // without XFixes
    bool watching_ = false;
    std::optional<bool> trayRuns_;
};

} // namespace zumbly

#pragma once
// The paw in the system tray. Its menu is filled anew each time it is about
// to open; a left click opens it too.
#include <QIcon>
#include <QObject>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace zumbly {

class TrayIcon final : public QObject {
    Q_OBJECT
public:
    using MenuFiller = std::function<void(QMenu*)>;

    // The paw, drawn in code at the usual tray sizes.
    static QIcon pawIcon();
    static bool trayAvailable();

    explicit TrayIcon(MenuFiller fill, QObject* parent = nullptr);
    ~TrayIcon() override;

    void show();
    QMenu* menu() const { return menu_.get(); }

private:
    void refill();

    MenuFiller fill_;
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* tray_ = nullptr;
};

} // namespace zumbly

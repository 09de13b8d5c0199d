#pragma once
// Whether a screen's manager selection has an owner, kept current as owners
// come and go: followed through XFixes selection events, so asking costs no
// request to the X server and a change needs no polling. One for the
// compositing manager (_NET_WM_CM_S<screen>), one for the XEmbed system tray
// (_NET_SYSTEM_TRAY_S<screen>).
#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

namespace zumbly {

class SelectionWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Null off X11 (the offscreen platform).
    static SelectionWatch* compositor();
    static SelectionWatch* systemTray();

    bool owned() const;
    // False when the server lacks XFixes: owned() then asks the server, and
    // no ownedChanged comes.
    bool followed() const { return firstEvent_ != 0; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

signals:
    void ownedChanged(bool owned);

private:
    SelectionWatch() = default;
    static SelectionWatch* make(const char* prefix);
    bool queryOwner() const;

    uint32_t selection_ = 0;
    // The first XFixes event code; 0 without XFixes.
    uint8_t firstEvent_ = 0;
    bool owned_ = false;
};

} // namespace zumbly

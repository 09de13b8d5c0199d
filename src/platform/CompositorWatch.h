#pragma once
// Whether a compositing manager runs on the display, kept current while
// compositors stop and start: the owner of the _NET_WM_CM_S<screen>
// selection, followed through XFixes selection events, so asking costs no
// request to the X server.
#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

namespace zumbly {

class CompositorWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Null off X11 (the offscreen platform).
    static CompositorWatch* shared();

    bool active() const;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

signals:
    void activeChanged(bool active);

private:
    CompositorWatch() = default;
    bool queryOwner() const;

    uint32_t selection_ = 0;
    // The first XFixes event code; 0 when the server lacks XFixes, and
    // active() asks the server instead.
    uint8_t firstEvent_ = 0;
    bool active_ = false;
};

} // namespace zumbly

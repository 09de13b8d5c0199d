#pragma once
// A floating, frameless, per-pixel transparent panel that never takes focus
// and lets clicks through unless told to take them. Geometry is in y-up
// points (see Screens).
#include <QImage>
#include <QRectF>
#include <QWidget>

namespace zumbly {

class PetPanel : public QWidget {
    Q_OBJECT
public:
    explicit PetPanel(QWidget* parent = nullptr);
    ~PetPanel() override;

    // True: clicks pass through to the windows below. Talks to the X server
    // only when the value changes.
    void setIgnoresMouseEvents(bool ignores);
    bool ignoresMouseEvents() const { return ignoresMouse_; }
    // How many times the input shape was actually changed (for tests).
    int inputShapeChanges() const { return inputShapeChanges_; }

    void setContentSize(QSize size);
    // Bottom-left corner in y-up global points.
    void setFrameOrigin(QPointF origin);
    QRectF frame() const;

    // Shows the panel without activating the application or taking focus.
    void orderFrontRegardless();
    void orderOut();

    // Without a compositor there is no per-pixel transparency: the panel's
    // visible shape follows the alpha of what was drawn instead.
    bool usesShapeFallback() const { return shapeFallback_; }
    // Chosen at construction from compositorActive(); tests force it.
    void setShapeFallback(bool on) { shapeFallback_ = on; }
    void setShapeFromAlpha(const QImage& picture);

    // Whether a compositing manager runs on the display (false off X11).
    static bool compositorActive();

private:
    void applyInputShape();

    bool ignoresMouse_ = true;
    bool shapeFallback_ = false;
    int inputShapeChanges_ = 0;
};

} // namespace zumbly

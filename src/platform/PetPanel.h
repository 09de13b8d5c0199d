#pragma once
// A floating, frameless, per-pixel transparent panel that never takes focus
// and lets clicks through unless told to take them. Geometry is in y-up
// points (see Screens).
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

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

    // The panel's size and place (y-up global points, bottom-left corner):
    // where its content is drawn and what frame() gives. The native window is
    // wider by kMoveSlack points on either side and moves only when the
    // content would leave it, so a pet walking a few points moves its picture
    // inside a still window: a window move costs the X server and the
    // compositor a repaint of both of its places, a frame only the pixels
    // that changed.
    void setContentSize(QSize size);
    void setFrameOrigin(QPointF origin);
    QRectF frame() const;
    // Where the content lies, in the window's own points.
    QRect contentRect() const;
    static constexpr int kMoveSlack = 48;

    // Shows the panel without activating the application or taking focus.
    void orderFrontRegardless();
    void orderOut();

    // Without a compositor there is no per-pixel transparency: the panel's
    // visible shape follows the alpha of what was drawn instead. The window
    // keeps its alpha visual either way (an X window's visual is fixed), so
    // only the shape changes. Follows compositorActive() as compositors stop
    // and start; tests force it.
    bool usesShapeFallback() const { return shapeFallback_; }
    // Turning it off clears the shape. A change emits shapeFallbackChanged.
    void setShapeFallback(bool on);
    void setShapeFromAlpha(const QImage& picture);

    // Whether a compositing manager runs on the display (false off X11).
    static bool compositorActive();
    // Where a window of geometry `points` lies in the X server's device
    // pixels on a screen of geometry `screen` (points) at `scale`, as Qt
    // places it.
    static QRect devicePixelGeometry(const QRect& points, const QRect& screen, qreal scale);

    // Puts the pixels of `picture` (the whole window, premultiplied ARGB32 at
    // its device pixel ratio) inside `devicePixels` on screen. On X11 they go
    // out with the next flushPresented(), in one write with every other
    // panel's, and are read from `picture` only then; off X11, or for a
    // window of an unusual pixel format, Qt repaints that part from the
    // content widget. A window move waiting for this frame goes with it.
    void present(const QImage& picture, const QRect& devicePixels);
    // The same when `picture` is the one presented before, clear outside
    // `from`, with what lay in `from` moved by `by` and cleared where it was:
    // on X11 with a compositor the server moves the pixels itself, and only
    // the request goes out.
    void presentMoved(const QImage& picture, const QRect& from, QPoint by);
    // Sends what present() queued, and the moves still waiting for a frame.
    static void flushPresented();

signals:
    // The content must be drawn and presented in full again (and, when
    // `on`, the shape made from it): what the window holds was drawn for
    // the other mode.
    void shapeFallbackChanged(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyInputShape();
    void markWindowType();
    bool canPresentDirectly();
    // Places the content's top-left corner (Qt's global points); a window
    // move it needs waits for the next frame when `withNextFrame`.
    void place(QPoint contentTopLeft, bool withNextFrame);
    void applyPendingMove();
    static QList<QPointer<PetPanel>>& pendingMoves();

    QSize contentSize_;
    QPoint contentTopLeft_;
    std::optional<QPoint> pendingMove_;
    bool ignoresMouse_ = true;
    bool shapeFallback_ = false;
    int inputShapeChanges_ = 0;
    // Direct presenting: the window it was set up for, its depth (0: not
    // possible) and a graphics context.
    quint32 presentWindow_ = 0;
    int presentDepth_ = 0;
    quint32 gc_ = 0;
};

} // namespace zumbly

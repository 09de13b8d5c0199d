#pragma once
// The panel's content: draws the pet through its controller and turns mouse
// events into the controller's reactions. The picture is drawn into a buffer
// once per frame and only the part that changed is repainted.
#include "pets/PetController.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace zumbly {

class PetView final : public QWidget {
    Q_OBJECT
public:
    explicit PetView(QWidget* parent = nullptr);

    QPointer<PetController> controller;

    // Asks for a new frame; frames are drawn from the event loop, at most one
    // per request burst, every waiting view's together.
    void setNeedsDisplay();
    // While one lives, frames asked for wait for it, and its end draws them:
    // the main loop's tick draws its frames itself, without a posted event
    // (which wakes the event loop once more every tick).
    class FrameScope {
    public:
        FrameScope();
        ~FrameScope();
        FrameScope(const FrameScope&) = delete;
        FrameScope& operator=(const FrameScope&) = delete;
    };
    // Draws the frame now and puts what changed on screen.
    void display();
    // Draws the frame now; returns the part of the view that changed (device
    // pixels, y-down). Public for tests and benchmarks.
    QRect renderFrame();
    const QImage& picture() const { return current_; }
    // Set by renderFrame() when the frame is the one before moved by whole
    // device pixels (a walking step): what lay in `from` moved by `by`,
    // cleared where it was. The pixels were moved, not drawn again.
    struct Move {
        QRect from;
        QPoint by;
    };
    const std::optional<Move>& lastMove() const { return lastMove_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QImage current_;
    QImage next_;
    QRect currentDrawn_; // where each buffer has anything drawn, device pixels
    QRect nextDrawn_;
    bool pending_ = false;
    bool fullRepaint_ = true;
    // What current_ shows; a frame with the same picture is skipped.
    std::optional<PetController::Picture> currentPicture_;
    QPoint currentOffset_; // of the panel's frame in the buffers, device pixels
    // The painter's buffer for each buffer's frame area: a painter on a new
    // image sets up a paint engine every frame.
    QImage currentFrame_;
    QImage nextFrame_;
    std::optional<Move> lastMove_;

    std::optional<QPoint> moveFromCurrent(const PetController::Picture& picture, QPoint offset,
                                          QSize framePixels) const;
};

} // namespace zumbly

#pragma once
// One live pet on the desktop: position, velocity and state, advanced by the
// main loop's tick; owns its panel and view. Time, randomness, screens, the
// cursor and the calendar come from the shared platform objects, so tests
// drive every transition without a display.
#include "pets/PetState.h"
#include "platform/Screens.h"
#include "store/PetEvent.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;

namespace zumbly {

class PetDefinition;
class PetView;
class PetWindow;

class PetController final : public QObject {
    Q_OBJECT
public:
    struct DragSample {
        double t;
        QPointF p;
    };

    explicit PetController(std::shared_ptr<const PetDefinition> pet, QObject* parent = nullptr);
    ~PetController() override;

    void tick(double dt, double userIdle, QPointF mouse, bool buttonsDown);
    void greet();
    void say(const QString& text);
    void applySize();
    // The screen the pet is on; nothing only when there is no screen at all.
    std::optional<ScreenInfo> screen() const;
    // The point that decides which screen the pet is on: just above its feet.
    QPointF screenPoint() const { return {x, y + 1}; }
    // Every y the pet holds moves by dy: the origin of the coordinates moved
    // (another primary screen), the pet did not.
    void shiftY(double dy);

    // Mouse operations (the view calls them; they read the cursor themselves).
    void mouseDragged();
    void mouseUp();
    bool hitTest(QPointF point) const;

    // Draws the pet in its current pose into the view's bounds (y-up points
    // from the bottom-left). Sets renderOffsetY.
    void render(QPainter& painter, const QRectF& bounds);

    // How the sprite is drawn at this moment.
    struct Pose {
        enum Image { base, closed, stepA, stepB };
        Image image = base;
        double lift = 0;  // points up
        double shift = 0; // points right
        double tilt = 0;  // radians, counter-clockwise
        double sx = 1;
        double sy = 1;
        bool operator==(const Pose&) const = default;
    };
    Pose pose() const;
    // Everything of the controller that render() draws from: equal keys draw
    // equal pictures into equal bounds, so a frame with the last key can be
    // skipped.
    struct PictureKey {
        const void* pet = nullptr;
        double px = 0, u = 0, facing = 0;
        PetState state = PetState::idle;
        Pose pose;
        double time = 0, stateTime = 0; // only while effects move
        bool bubble = false;
        QString bubbleText;
        double bubbleAlpha = 0, bubbleScale = 0;
        QRectF panel, visibleFrame; // the bubble keeps to the screen
        bool operator==(const PictureKey&) const = default;
    };
    PictureKey pictureKey() const;
    // Where the last render() drew, in the bounds' own y-down coordinates:
    // everything outside stayed clear.
    QRectF lastDrawnRect() const { return drawnRect_; }

    // Takes the pet off the desktop: hides the panel and deletes panel and
    // controller later. Safe to call from inside the pet's own mouse handler
    // (a context-menu action): deletion then waits until that handler is done.
    void dismiss();

    std::shared_ptr<const PetDefinition> pet;
    PetWindow* window = nullptr;
    PetView* view = nullptr;
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    double facing = 1;
    PetState state = PetState::idle;
    double stateTime = 0;
    double stateDuration = 2;
    double time = 0;
    double blinkPhase = 0;
    double walkTarget = 0;
    double fallTopY = 0;
    std::optional<QString> bubbleText;
    double bubbleStart = 0;
    double bubbleUntil = 0;
    double nextChatter = 0;
    double pettingDistance = 0;
    QPointF lastMouse;
    bool mouseIsDown = false;
    bool isDragging = false;
    QPointF mouseDownPoint;
    std::vector<DragSample> dragSamples;
    double px = 4;
    double u = 4;
    double renderOffsetY = 0;
    double gravity = 2400;

signals:
    // Right click or Control-click on the pet. A receiver may show a menu
    // synchronously; its actions may greet or dismiss this pet.
    void contextMenuRequested(zumbly::PetController* pet, QPoint globalQtPos);

private:
    friend class MouseScope;

    void setState(PetState s, double duration);
    void pickNext();
    void landed(double floorY);
    void wake();
    void petted();
    void clampToScreen(const ScreenInfo& s);
    void placePanel();
    QString randomPhrase() const;
    void fire(PetEvent event, bool withMessage);
    double halfWidth() const;
    double spriteHeight() const;

    void drawEffects(QPainter& p, double cx, double base, double w, double h);
    void drawBubble(QPainter& p, const QRectF& bounds, double cx, double headTop);

    // Premultiplied copies of the pet's images: drawn every frame.
    QImage baseImage_, closedImage_, stepA_, stepB_;
    // The bubble's text laid out once per text: shaping emoji text every
    // frame costs more than the rest of the frame together.
    struct BubbleText {
        QString text;
        qreal dpr = 0;
        QSizeF size; // measured text size, points
        QImage image;
    };
    const BubbleText& bubbleLayout(const QString& text, QPaintDevice* device);
    BubbleText bubbleCache_;
    QRectF drawn_;     // y-up, while rendering
    QRectF drawnRect_; // y-down, after rendering
    int mouseDepth_ = 0;
    bool pendingDelete_ = false;
};

// Marks a mouse handler of the pet in progress (see dismiss()).
class MouseScope {
public:
    explicit MouseScope(PetController* c);
    ~MouseScope();
    MouseScope(const MouseScope&) = delete;
    MouseScope& operator=(const MouseScope&) = delete;

private:
    QPointer<PetController> c_;
};

} // namespace zumbly

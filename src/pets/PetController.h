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
#include <QVarLengthArray>

#include <functional>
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

    // Draws the pet in its current pose into the view's bounds (points of the
    // painter's device, from its top-left corner). Sets renderOffsetY.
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
    Pose poseAt(double t, double st) const; // at the pet's time t, st into the state

    // Seconds of the pet's time until its picture or its state can next
    // change by itself, with the user idle for `userIdle` seconds and no
    // input meanwhile; 0 while it moves or animates and needs every frame.
    double nextChange(double userIdle) const;

    // What a frame shows: the sprite in its pose, the effect sprites and the
    // bubble, as they are drawn. The pose's scale moves in steps of about one
    // device pixel of the drawn sprite (the poses' own factors, such as 1.06,
    // are steps) and places are on half points, so breathing and small
    // squashes make a new picture only when the drawing can change. A
    // frame's pixels follow from its picture alone: an equal picture is an
    // equal frame.
    struct Picture {
        struct Sprite {
            Pose::Image image = Pose::base;
            double facing = 1;
            double cx = 0, by = 0; // bottom centre, y-up points of the bounds
            double pivot = 0, tilt = 0;
            double sx = 1, sy = 1;
            double w = 0, h = 0; // unscaled size, points
            bool operator==(const Sprite&) const = default;
        };
        struct Effect {
            const QImage* image = nullptr;
            QRectF rect; // y-up points
            double alpha = 1;
            bool operator==(const Effect&) const = default;
        };
        struct Bubble {
            QString text;
            QImage textImage; // laid out from the text
            QRectF box;       // y-up points, without the tail
            double tailX = 0, alpha = 1, scale = 1;
            // The bubble as drawn at full size and opacity, and the device
            // pixel (y-down) its top-left corner goes to; null while it
            // grows in or fades, which are drawn from the outline.
            QImage image;
            QPoint at;
            bool operator==(const Bubble& o) const
            {
                return text == o.text && box == o.box && tailX == o.tailX && alpha == o.alpha && scale == o.scale;
            }
        };
        QRectF bounds; // points of the device
        qreal dpr = 1;
        Sprite sprite;
        QVarLengthArray<Effect, 3> effects;
        std::optional<Bubble> bubble;
        QRect drawn; // device pixels (y-down) holding everything drawn
        bool operator==(const Picture&) const = default;
    };
    // The picture of the current state in `bounds` of `device` (which lays
    // out the bubble's text). Sets renderOffsetY.
    Picture picture(const QRectF& bounds, QPaintDevice& device);
    // Draws a picture onto a clear device.
    void draw(QPainter& painter, const Picture& picture) const;

    // Called when a pet starts to move or speak outside the main loop's
    // frames (a click, a greeting), so the loop comes back to full rate.
    static void setWakeHandler(std::function<void()> handler);
    static void wakeLoop();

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

    // The time, up to `horizon`, until the still pet's picture changes.
    double nextLook(double horizon) const;
    void placeEffects(Picture& pic, double cx, double base, double w, double h) const;
    void placeBubble(Picture& pic, QPaintDevice& device, double cx, double headTop);
    void bubbleImage(const Picture& pic, Picture::Bubble& b);
    static void drawBubble(QPainter& p, const Picture::Bubble& b, qreal dpr);
    static void paintBubble(QPainter& p, const Picture::Bubble& b);

    // Premultiplied copies of the pet's images (by Pose::Image): drawn every frame.
    QImage images_[4];
    // The bubble's text laid out once per text: shaping emoji text every
    // frame costs more than the rest of the frame together.
    struct BubbleText {
        QString text;
        qreal dpr = 0, dpi = 0;
        double wrap = 0; // line width, points
        QSizeF size; // measured text size, points
        QImage image;
    };
    const BubbleText& bubbleLayout(const QString& text, QPaintDevice& device, double wrap);
    BubbleText bubbleCache_;
    // A bubble grows in over its first moments and fades out over its last.
    static constexpr double kBubbleGrow = 0.12, kBubbleFade = 0.3;
    qreal dpr_ = 1; // of the last picture
    // The bubble drawn once per look and blitted every frame: stroking its
    // antialiased outline and drawing its text was most of a talking pet's
    // frame. Antialiasing draws a bubble differently at each position within
    // a device pixel, so that position is part of the look; the few a
    // breathing or walking pet's bubble takes are kept while it shows.
    struct BubbleImage {
        qint64 text = 0; // the laid-out text's image (QImage::cacheKey)
        QSizeF box;
        double tailX = 0; // from the box's left, points
        qreal dpr = 0;
        QPointF phase; // of the box's top-left corner within its device pixel
        QImage image;
    };
    std::vector<BubbleImage> bubbleImages_;
    size_t nextBubbleImage_ = 0;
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

// Drawing of PetController: the pose of the current state, the effect
// sprites and the speech bubble. Sprites stay crisp (no smoothing, placement
// snapped to half points); only the bubble is antialiased.
#include "pets/PetController.h"

#include "pets/PetWindow.h"
#include "platform/EmojiText.h"
#include "sprites/Overlay.h"
#include "sprites/PetDefinition.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zumbly {

namespace {

constexpr double pi = std::numbers::pi;

double snap(double v) { return std::round(2 * v) / 2; }

// Draws a y-down image upright into a rectangle of the y-up painter.
void drawUpright(QPainter& p, const QRectF& r, const QImage& image)
{
    p.save();
    p.translate(r.x(), r.y() + r.height());
    p.scale(1, -1);
    p.drawImage(QRectF(0, 0, r.width(), r.height()), image);
    p.restore();
}

struct Overlays {
    QImage zee, sparkle, heart, sweat, tear;
};

const Overlays& overlays()
{
    static const Overlays o{
        Overlay::zee().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        Overlay::sparkle().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        Overlay::heart().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        Overlay::sweat().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        Overlay::tear().convertToFormat(QImage::Format_ARGB32_Premultiplied),
    };
    return o;
}

// Returns the rectangle drawn into.
QRectF drawEffect(QPainter& p, const QImage& image, double x, double y, double scale, double alpha)
{
    const QRectF r(snap(x), snap(y), image.width() * scale, image.height() * scale);
    p.save();
    p.setOpacity(std::clamp(alpha, 0.0, 1.0));
    drawUpright(p, r, image);
    p.restore();
    return r;
}

const QColor kInk = QColor::fromRgbF(0.23f, 0.15f, 0.13f, 1.0f);
constexpr double kBubbleWrapWidth = 190;

const QFont& bubbleFont(double logicalDpi)
{
    static QFont font;
    static double dpi = 0;
    if (dpi != logicalDpi) {
        dpi = logicalDpi;
        font = QFont();
        font.setBold(true);
        // 12.5 points of the y-up point space, whatever the device's DPI.
        font.setPointSizeF(12.5 * 72.0 / logicalDpi);
    }
    return font;
}

struct BubbleFade {
    double alpha, scale;
};

BubbleFade bubbleFade(double time, double start, double until)
{
    const double since = time - start;
    return {std::min({1.0, since / 0.12, (until - time) / 0.3}), since < 0.12 ? 0.85 + since * 0.15 / 0.12 : 1.0};
}

bool hasEffects(PetState s)
{
    switch (s) {
    case PetState::sleep:
    case PetState::wave:
    case PetState::happy:
    case PetState::dangle:
    case PetState::cry:
        return true;
    default:
        return false;
    }
}

} // namespace

PetController::PictureKey PetController::pictureKey() const
{
    PictureKey k;
    k.pet = pet.get();
    k.px = px;
    k.u = u;
    k.facing = facing;
    k.state = state;
    k.pose = pose();
    if (hasEffects(state)) {
        k.time = time;
        k.stateTime = stateTime;
    }
    k.bubble = bubbleText && bubbleUntil > time;
    if (k.bubble) {
        k.bubbleText = *bubbleText;
        const BubbleFade fade = bubbleFade(time, bubbleStart, bubbleUntil);
        k.bubbleAlpha = fade.alpha;
        k.bubbleScale = fade.scale;
        if (const std::optional<ScreenInfo> s = screen())
            k.visibleFrame = s->visibleFrame;
        k.panel = window->frame();
    }
    return k;
}

PetController::Pose PetController::pose() const
{
    const double t = time;
    const double st = stateTime;
    const bool blinking = std::fmod(blinkPhase + t, 3.7) < 0.14;
    Pose p;
    switch (state) {
    case PetState::idle:
        p.image = blinking ? Pose::closed : Pose::base;
        p.sx = 1 - 0.012 * std::sin(2.6 * t);
        p.sy = 1 + 0.025 * std::sin(2.6 * t);
        break;
    case PetState::walk:
        p.image = static_cast<long long>(t / 0.16) % 2 == 0 ? Pose::stepA : Pose::stepB;
        p.lift = std::abs(std::sin(t * pi / 0.32)) * u * 0.75;
        break;
    case PetState::sit:
        p.image = blinking ? Pose::closed : Pose::base;
        p.sx = 1.06;
        p.sy = 0.9;
        break;
    case PetState::sleep:
        p.image = Pose::closed;
        p.sx = 1.08 - 0.012 * std::sin(1.6 * t);
        p.sy = 0.84 + 0.025 * std::sin(1.6 * t);
        break;
    case PetState::wave:
        p.lift = std::sin(std::min(1.0, st / 0.45) * pi) * 5 * u;
        p.tilt = st > 0.45 ? 0.1 * std::sin((st - 0.45) * 14) : 0;
        break;
    case PetState::happy:
        p.image = Pose::closed;
        p.lift = std::abs(std::sin(7 * st)) * 1.5 * u;
        break;
    case PetState::dangle:
        p.tilt = 0.22 * std::sin(5 * t);
        p.sx = 0.94;
        p.sy = 1.08;
        break;
    case PetState::fall:
        p.tilt = std::clamp(-0.0003 * vx, -0.3, 0.3);
        p.sx = 0.95;
        p.sy = 1.06;
        break;
    case PetState::land: {
        const double k = std::min(1.0, st / 0.3);
        p.sx = 1.2 - 0.2 * k;
        p.sy = 0.72 + 0.28 * k;
        break;
    }
    case PetState::cry:
        p.image = Pose::closed;
        p.shift = std::sin(40 * t) * 0.5 * u;
        p.sx = 1.04;
        p.sy = 0.93;
        break;
    case PetState::jump: {
        const double j = std::min(1.0, 2 * st);
        p.lift = std::sin(pi * j) * 7 * u;
        p.sx = j < 0.15 ? 1.1 : 0.97;
        p.sy = j < 0.15 ? 0.85 : 1.05;
        break;
    }
    }
    return p;
}

void PetController::render(QPainter& p, const QRectF& bounds)
{
    p.save();
    // y-up points from the bottom-left, like the screen coordinates.
    p.translate(bounds.x(), bounds.y() + bounds.height());
    p.scale(1, -1);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRectF b(0, 0, bounds.width(), bounds.height());

    const Pose pz = pose();
    const QImage* images[] = {&baseImage_, &closedImage_, &stepA_, &stepB_};
    const QImage* image = images[pz.image];
    const double lift = pz.lift, shift = pz.shift, tilt = pz.tilt, sx = pz.sx, sy = pz.sy;
    renderOffsetY = lift;

    const double w = pet->base().width() * px;
    const double h = pet->base().height() * px;
    const double cx = snap(b.center().x() + shift);
    const double by = snap(lift);
    const double pivot = state == PetState::dangle ? h : h * 0.5;
    p.save();
    p.translate(cx, by);
    p.translate(0, pivot);
    p.rotate(tilt * 180 / pi);
    p.translate(0, -pivot);
    p.scale(facing * sx, sy);
    drawUpright(p, QRectF(-w / 2, 0, w, h), *image);
    p.restore();
    // Whatever the tilt, the sprite stays within this distance of its pivot.
    const double reach = std::hypot(w * sx / 2, std::max(pivot, std::abs(h * sy - pivot))) + 2;
    drawn_ = QRectF(cx - reach, by + pivot - reach, 2 * reach, 2 * reach);

    drawEffects(p, cx, by, w * sx, h * sy);
    drawBubble(p, b, cx, h * sy + by);
    p.restore();
    drawnRect_ = QRectF(bounds.x() + drawn_.x(), bounds.y() + b.height() - (drawn_.y() + drawn_.height()),
                        drawn_.width(), drawn_.height());
}

void PetController::drawEffects(QPainter& p, double cx, double base, double w, double h)
{
    const Overlays& o = overlays();
    const double t = time;
    const double st = stateTime;
    switch (state) {
    case PetState::sleep:
        for (int i = 0; i < 3; ++i) {
            const double v = std::fmod(i / 3.0 + 0.45 * t, 1);
            drawn_ |= drawEffect(p, o.zee, (cx + 0.3 * w) + 6 * v * u + std::sin(6 * v) * u, (base + 0.75 * h) + 0.6 * v * h,
                       u * (0.6 + 0.6 * v), std::sin(v * pi));
        }
        break;
    case PetState::wave: {
        const double a = std::abs(std::sin(9 * st));
        drawn_ |= drawEffect(p, o.sparkle, cx + 0.45 * w, base + 0.85 * h, 0.6 * u, a);
        drawn_ |= drawEffect(p, o.sparkle, cx - 0.55 * w, base + 0.65 * h, 0.5 * u, 1 - a);
        break;
    }
    case PetState::happy: {
        const double k = 0.8 * st;
        for (int i = 0; i < 2; ++i) {
            const double v = std::fmod(k + 0.5 * i, 1);
            const double side = i == 0 ? -0.42 : 0.42;
            drawn_ |= drawEffect(p, o.heart, cx + side * w - 3.5 * u + std::sin(9 * v) * u, (base + 0.6 * h) + 0.6 * v * h,
                       0.8 * u, std::sin(v * pi));
        }
        break;
    }
    case PetState::dangle:
        drawn_ |= drawEffect(p, o.sweat, cx + 0.42 * w, base + 0.7 * h - 2 * u * std::fmod(t, 1), 0.6 * u, 1);
        break;
    case PetState::cry: {
        const auto& eyes = pet->eyes();
        for (size_t i = 0; i < eyes.size(); ++i) {
            const double v = std::fmod(0.37 * static_cast<double>(i) + 1.6 * st, 1);
            double off = (eyes[i].x() - 0.5) * w;
            if (facing < 0)
                off = -off;
            const double d = off < 0 ? -v : v;
            drawn_ |= drawEffect(p, o.tear, cx + off + 3 * d * u - 1.5 * u, base + eyes[i].y() * h - 0.45 * v * h, 0.7 * u,
                       1 - 0.6 * v);
        }
        break;
    }
    default:
        break;
    }
}

const PetController::BubbleText& PetController::bubbleLayout(const QString& text, QPaintDevice* device)
{
    BubbleText& c = bubbleCache_;
    const qreal dpr = device->devicePixelRatioF();
    if (c.text == text && c.dpr == dpr && !c.image.isNull())
        return c;
    const QFont& font = bubbleFont(device->logicalDpiY());
    // Wraps at words, and inside a word only when it alone is wider than a
    // line: a long word must not push the box past the line width.
    QTextLayout layout(text, font, device);
    layout.setFormats(EmojiText::colourRuns(text));
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double width = 0, height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(kBubbleWrapWidth);
        line.setPosition(QPointF(0, height));
        width = std::max(width, line.naturalTextWidth());
        height += line.height();
    }
    layout.endLayout();
    c.text = text;
    c.dpr = dpr;
    c.size = QSizeF(std::min(width, kBubbleWrapWidth), height);
    // The drawn text box: the box's inner width and one point more than the text.
    const QSizeF box(std::ceil(c.size.width()), c.size.height() + 1);
    c.image = QImage((box * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    c.image.setDevicePixelRatio(dpr);
    c.image.fill(Qt::transparent);
    QPainter p(&c.image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(kInk);
    // Lines are centred on the wrap width; shift them onto the box.
    layout.draw(&p, QPointF(-(kBubbleWrapWidth - box.width()) / 2, 0));
    return c;
}

void PetController::drawBubble(QPainter& p, const QRectF& bounds, double cx, double headTop)
{
    if (!bubbleText || !(bubbleUntil > time))
        return;
    if (!p.device())
        return;
    const BubbleText& layout = bubbleLayout(*bubbleText, p.device());
    const QSizeF box(std::ceil(layout.size.width()) + 22, std::ceil(layout.size.height()) + 13);

    const std::optional<ScreenInfo> s = screen();
    const QRectF f = s ? s->visibleFrame : QRectF();
    const QRectF panel = window->frame();
    double bx = cx - box.width() / 2;
    if (s) {
        bx = std::max(bx, f.x() - panel.x() + 4);
        bx = std::max(2.0, bx);
        bx = std::min(f.x() + f.width() - panel.x() - box.width() - 4, bx);
    } else {
        bx = std::max(2.0, bx);
    }
    bx = std::min(bounds.width() - box.width() - 2, bx);
    const double byy = std::min(bounds.height() - box.height() - 2, headTop + 7 + 4);
    const QRectF r(QPointF(bx, byy), box);

    const auto [alpha, scale] = bubbleFade(time, bubbleStart, bubbleUntil);

    p.save();
    p.setOpacity(std::clamp(alpha, 0.0, 1.0));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.translate(r.center().x(), r.y());
    p.scale(scale, scale);
    p.translate(-r.center().x(), -r.y());

    const double tailX = std::min(r.right() - 12, std::max(r.left() + 12, cx));
    QPainterPath path;
    path.addRoundedRect(r, 9, 9);
    path.moveTo(tailX - 6, r.y() + 1);
    path.lineTo(tailX, r.y() - 7);
    path.lineTo(tailX + 6, r.y() + 1);
    p.setPen(QPen(kInk, 2));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.fillRect(QRectF(tailX - 5, r.y() - 0.5, 10, 2.5), Qt::white);
    drawn_ |= r.adjusted(-2, -9, 2, 2); // with the tail and the outline

    const QSizeF textBox = layout.image.deviceIndependentSize();
    drawUpright(p, QRectF(QPointF(r.x() + 11, r.y() + 6.5), textBox), layout.image);
    p.restore();
}

} // namespace zumbly

// Drawing of PetController: the pose of the current state, the effect
// sprites and the speech bubble. Sprites stay crisp (no smoothing, placement
// snapped to half points); only the bubble is antialiased. What is drawn is
// worked out first (a Picture), so a frame equal to the last can be skipped.
#include "pets/PetController.h"

#include "pets/PetWindow.h"
#include "platform/EmojiText.h"
#include "platform/Fonts.h"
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

// A scale factor of a sprite `pixels` device pixels long, in steps of
// hundredths, or of a fraction of a hundredth when that is more than a
// device pixel. Factors given in hundredths stay as they are.
double scaleStep(double factor, double pixels)
{
    const double n = 100 * std::max(1.0, std::round(pixels / 100));
    return std::round(factor * n) / n;
}

// The device pixels holding a rectangle of the y-up points of `bounds`.
QRect devicePixels(const QRectF& bounds, qreal dpr, const QRectF& up)
{
    return QRectF(dpr * (bounds.x() + up.x()), dpr * (bounds.y() + bounds.height() - up.y() - up.height()),
                  dpr * up.width(), dpr * up.height())
        .toAlignedRect();
}

// Draws a y-down image upright into a rectangle of the y-up painter.
void drawUpright(QPainter& p, const QRectF& r, const QImage& image)
{
    p.save();
    p.translate(r.x(), r.y() + r.height());
    p.scale(1, -1);
    p.drawImage(QRectF(0, 0, r.width(), r.height()), image);
    p.restore();
}

// Turns the painter to y-up points from the bottom-left of the bounds.
void yUp(QPainter& p, const QRectF& bounds)
{
    p.setWorldTransform(QTransform(1, 0, 0, -1, bounds.x(), bounds.y() + bounds.height()));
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

// An effect sprite at (x, y), scaled and faded.
void addEffect(PetController::Picture& pic, const QImage& image, double x, double y, double scale, double alpha)
{
    const QRectF r(snap(x), snap(y), image.width() * scale, image.height() * scale);
    pic.effects.push_back({&image, r, std::clamp(alpha, 0.0, 1.0)});
    pic.drawn |= devicePixels(pic.bounds, pic.dpr, r);
}

const QColor kInk = QColor::fromRgbF(0.23f, 0.15f, 0.13f, 1.0f);
constexpr double kBubbleWrapWidth = 190;
// Narrowest the lines wrap at a side of the screen (a few characters).
constexpr double kBubbleMinWrapWidth = 60;

const QFont& bubbleFont(double logicalDpi)
{
    static QFont font;
    static double dpi = 0;
    if (dpi != logicalDpi) {
        dpi = logicalDpi;
        // The main window's rounded font, bold.
        font = Fonts::rounded(12.5, QFont::Bold);
        // 12.5 points of the y-up point space, whatever the device's DPI.
        font.setPointSizeF(12.5 * 72.0 / logicalDpi);
    }
    return font;
}

// A sleeping pet's breathing and rising Z's move in steps of this many a
// second, as pixel-art animation does: a still pet then wakes the computer
// a few times a second, not at the frame rate.
constexpr double kSleepSteps = 8;

double sleepTime(double t) { return std::floor(t * kSleepSteps) / kSleepSteps; }

} // namespace

PetController::Pose PetController::pose() const { return poseAt(time, stateTime); }

PetController::Pose PetController::poseAt(double t, double st) const
{
    if (state == PetState::sleep)
        t = sleepTime(t);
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
    if (p.device())
        draw(p, picture(bounds, *p.device()));
}

PetController::Picture PetController::picture(const QRectF& bounds, QPaintDevice& device)
{
    Picture pic;
    pic.bounds = bounds;
    pic.dpr = device.devicePixelRatioF();
    dpr_ = pic.dpr;

    const Pose pz = pose();
    renderOffsetY = pz.lift;
    Picture::Sprite& s = pic.sprite;
    s.image = pz.image;
    s.facing = facing;
    s.w = pet->base().width() * px;
    s.h = pet->base().height() * px;
    s.cx = snap(bounds.width() / 2 + pz.shift);
    s.by = snap(pz.lift);
    s.pivot = state == PetState::dangle ? s.h : s.h * 0.5;
    s.tilt = pz.tilt;
    s.sx = scaleStep(pz.sx, s.w * pic.dpr);
    s.sy = scaleStep(pz.sy, s.h * pic.dpr);
    if (s.tilt == 0) {
        // Upright (walking, standing): its own box, a point more all round;
        // every frame of a walk sends, and the compositor repaints, it.
        const double w = s.w * s.sx, h = s.h * s.sy;
        pic.drawn = devicePixels(bounds, pic.dpr, QRectF(s.cx - w / 2 - 1, s.by - 1, w + 2, h + 2));
    } else {
        // Whatever the tilt, the sprite stays within this distance of its pivot.
        const double reach = std::hypot(s.w * s.sx / 2, std::max(s.pivot, std::abs(s.h * s.sy - s.pivot))) + 2;
        pic.drawn = devicePixels(bounds, pic.dpr, QRectF(s.cx - reach, s.by + s.pivot - reach, 2 * reach, 2 * reach));
    }

    placeEffects(pic, s.cx, s.by, s.w * s.sx, s.h * s.sy);
    placeBubble(pic, device, s.cx, s.h * s.sy + s.by);
    const int m = static_cast<int>(std::ceil(2 * pic.dpr));
    pic.drawn.adjust(-m, -m, m, m);
    return pic;
}

double PetController::nextLook(double horizon) const
{
    if (state == PetState::sleep) // the Z's rise at every step
        return sleepTime(time + 1e-6 / kSleepSteps) + 1 / kSleepSteps - time; // the step after this one
    // The sprite as drawn: its image, and its scale in the steps the picture
    // takes. A still pet's other pose values do not move.
    const double w = pet->base().width() * px * dpr_;
    const double h = pet->base().height() * px * dpr_;
    const auto drawn = [&](double dt) {
        Pose p = poseAt(time + dt, stateTime + dt);
        p.sx = scaleStep(p.sx, w);
        p.sy = scaleStep(p.sy, h);
        p.lift = snap(p.lift);
        p.shift = snap(p.shift);
        return p;
    };
    const Pose now = drawn(0);
    // Looked for at frame steps, so a change shows no later than at the
    // full frame rate.
    constexpr double kFrame = 1.0 / 30;
    for (double dt = kFrame; dt < horizon; dt += kFrame) {
        if (!(drawn(dt) == now))
            return dt;
    }
    return horizon;
}

void PetController::draw(QPainter& p, const Picture& pic) const
{
    p.save();
    yUp(p, pic.bounds);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);

    const Picture::Sprite& s = pic.sprite;
    p.save();
    p.translate(s.cx, s.by);
    p.translate(0, s.pivot);
    p.rotate(s.tilt * 180 / pi);
    p.translate(0, -s.pivot);
    p.scale(s.facing * s.sx, s.sy);
    drawUpright(p, QRectF(-s.w / 2, 0, s.w, s.h), images_[s.image]);
    p.restore();

    for (const Picture::Effect& e : pic.effects) {
        p.save();
        p.setOpacity(e.alpha);
        drawUpright(p, e.rect, *e.image);
        p.restore();
    }
    if (pic.bubble)
        drawBubble(p, *pic.bubble, pic.dpr);
    p.restore();
}

void PetController::placeEffects(Picture& pic, double cx, double base, double w, double h) const
{
    const Overlays& o = overlays();
    const double t = state == PetState::sleep ? sleepTime(time) : time;
    const double st = stateTime;
    switch (state) {
    case PetState::sleep:
        for (int i = 0; i < 3; ++i) {
            const double v = std::fmod(i / 3.0 + 0.45 * t, 1);
            addEffect(pic, o.zee, (cx + 0.3 * w) + 6 * v * u + std::sin(6 * v) * u, (base + 0.75 * h) + 0.6 * v * h,
                      u * (0.6 + 0.6 * v), std::sin(v * pi));
        }
        break;
    case PetState::wave: {
        const double a = std::abs(std::sin(9 * st));
        addEffect(pic, o.sparkle, cx + 0.45 * w, base + 0.85 * h, 0.6 * u, a);
        addEffect(pic, o.sparkle, cx - 0.55 * w, base + 0.65 * h, 0.5 * u, 1 - a);
        break;
    }
    case PetState::happy: {
        const double k = 0.8 * st;
        for (int i = 0; i < 2; ++i) {
            const double v = std::fmod(k + 0.5 * i, 1);
            const double side = i == 0 ? -0.42 : 0.42;
            addEffect(pic, o.heart, cx + side * w - 3.5 * u + std::sin(9 * v) * u, (base + 0.6 * h) + 0.6 * v * h,
                      0.8 * u, std::sin(v * pi));
        }
        break;
    }
    case PetState::dangle:
        addEffect(pic, o.sweat, cx + 0.42 * w, base + 0.7 * h - 2 * u * std::fmod(t, 1), 0.6 * u, 1);
        break;
    case PetState::cry: {
        const auto& eyes = pet->eyes();
        for (size_t i = 0; i < eyes.size(); ++i) {
            const double v = std::fmod(0.37 * static_cast<double>(i) + 1.6 * st, 1);
            double off = (eyes[i].x() - 0.5) * w;
            if (facing < 0)
                off = -off;
            const double d = off < 0 ? -v : v;
            addEffect(pic, o.tear, cx + off + 3 * d * u - 1.5 * u, base + eyes[i].y() * h - 0.45 * v * h, 0.7 * u,
                      1 - 0.6 * v);
        }
        break;
    }
    default:
        break;
    }
}

const PetController::BubbleText& PetController::bubbleLayout(const QString& text, QPaintDevice& device, double wrap)
{
    BubbleText& c = bubbleCache_;
    const qreal dpr = device.devicePixelRatioF();
    const qreal dpi = device.logicalDpiY();
    if (c.text == text && c.dpr == dpr && c.dpi == dpi && c.wrap == wrap && !c.image.isNull())
        return c;
    const QFont& font = bubbleFont(dpi);
    // Wraps at words, and inside a word only when it alone is wider than a
    // line: a long word must not push the box past the line width.
    const QString shown = EmojiText::joinable(text);
    QTextLayout layout(shown, font, &device);
    layout.setFormats(EmojiText::colourRuns(shown));
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The text's own direction, not the app's: a Hebrew remark ending in "!"
    // or an emoji ends on the left.
    option.setTextDirection(shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    double width = 0, height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap);
        line.setPosition(QPointF(0, height));
        width = std::max(width, line.naturalTextWidth());
        height += line.height();
    }
    layout.endLayout();
    c.text = text;
    c.dpr = dpr;
    c.dpi = dpi;
    c.wrap = wrap;
    c.size = QSizeF(std::min(width, wrap), height);
    // The drawn text box: the box's inner width and one point more than the text.
    const QSizeF box(std::ceil(c.size.width()), c.size.height() + 1);
    c.image = QImage((box * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    c.image.setDevicePixelRatio(dpr);
    c.image.fill(Qt::transparent);
    QPainter p(&c.image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(kInk);
    // Lines are centred on the wrap width; shift them onto the box.
    layout.draw(&p, QPointF(-(wrap - box.width()) / 2, 0));
    return c;
}

void PetController::placeBubble(Picture& pic, QPaintDevice& device, double cx, double headTop)
{
    if (!bubbleText || !(bubbleUntil > time)) {
        bubbleImages_.clear();
        return;
    }
    const QRectF& bounds = pic.bounds;
    const std::optional<ScreenInfo> s = screen();
    const QRectF f = s ? s->visibleFrame : QRectF();
    const QRectF panel = window->frame();
    // Where the box may lie: inside the panel and, when the screen is known,
    // inside its visible frame. A pet at a side of the screen has less of
    // its panel on the screen than a long remark's box is wide; its lines
    // then wrap narrower, so no word is cut off at the screen's or the
    // panel's edge. In steps of 10 points: a pet walking there with a bubble
    // lays its text out again only now and then.
    double lo = 2, hi = bounds.width() - 2;
    if (s) {
        lo = std::max(lo, f.x() - panel.x() + 4);
        hi = std::min(hi, f.x() + f.width() - panel.x() - 4);
    }
    const double wrap = std::clamp(std::floor((hi - lo - 22) / 10) * 10, kBubbleMinWrapWidth, kBubbleWrapWidth);
    const BubbleText& layout = bubbleLayout(*bubbleText, device, wrap);
    const QSizeF box(std::ceil(layout.size.width()) + 22, std::ceil(layout.size.height()) + 13);

    // Centred over the pet, then moved in: past the left limits first, then
    // the right ones (a box wider than the room keeps its right side in).
    const double bx = std::min(std::max(cx - box.width() / 2, lo), hi - box.width());
    const double byy = std::min(bounds.height() - box.height() - 2, headTop + 7 + 4);

    Picture::Bubble b;
    b.text = *bubbleText;
    b.textImage = layout.image;
    b.box = QRectF(QPointF(bx, byy), box);
    b.tailX = std::min(b.box.right() - 12, std::max(b.box.left() + 12, cx));
    const double since = time - bubbleStart;
    b.alpha = std::clamp(std::min({1.0, since / kBubbleGrow, (bubbleUntil - time) / kBubbleFade}), 0.0, 1.0);
    b.scale = since < kBubbleGrow ? 0.85 + since * 0.15 / kBubbleGrow : 1.0;
    pic.drawn |= devicePixels(bounds, pic.dpr, b.box.adjusted(-2, -9, 2, 2)); // with the tail and the outline
    // Growing and fading are drawn from the outline: a faded image is not
    // what fading each part gives (the outline shows over the faded fill).
    if (b.scale == 1 && b.alpha == 1)
        bubbleImage(pic, b);
    pic.bubble = std::move(b);
}

void PetController::bubbleImage(const Picture& pic, Picture::Bubble& b)
{
    const qreal dpr = pic.dpr;
    const QRectF& bounds = pic.bounds;
    // The box's top-left corner in device pixels of the frame, y-down.
    const QPointF corner(dpr * (bounds.x() + b.box.x()), dpr * (bounds.y() + bounds.height() - b.box.bottom()));
    const QPoint whole(static_cast<int>(std::floor(corner.x())), static_cast<int>(std::floor(corner.y())));
    const QPointF phase = corner - QPointF(whole);
    // Around the box: the outline and its antialiasing; below it the tail.
    const int pad = static_cast<int>(std::ceil(3 * dpr));
    const int below = static_cast<int>(std::ceil(10 * dpr));
    b.at = whole - QPoint(pad, pad);

    const auto near = [](double a, double c) { return std::abs(a - c) < 1e-9; };
    const qint64 text = b.textImage.cacheKey();
    const double tailX = b.tailX - b.box.x();
    for (const BubbleImage& c : bubbleImages_) {
        if (c.text == text && c.box == b.box.size() && c.tailX == tailX && c.dpr == dpr && near(c.phase.x(), phase.x())
            && near(c.phase.y(), phase.y())) {
            b.image = c.image;
            return;
        }
    }

    QImage image(static_cast<int>(std::ceil(b.box.width() * dpr + phase.x())) + 2 * pad,
                 static_cast<int>(std::ceil(b.box.height() * dpr + phase.y())) + pad + below,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        // The frame's own drawing, moved by whole device pixels.
        QPainter p(&image);
        yUp(p, bounds.translated(-QPointF(b.at) / dpr));
        paintBubble(p, b);
    }
    image.setDevicePixelRatio(1); // blitted pixel for pixel
    constexpr size_t kKept = 6;
    BubbleImage entry{text, b.box.size(), tailX, dpr, phase, image};
    if (bubbleImages_.size() < kKept) {
        bubbleImages_.push_back(std::move(entry));
    } else {
        bubbleImages_[nextBubbleImage_] = std::move(entry);
        nextBubbleImage_ = (nextBubbleImage_ + 1) % kKept;
    }
    b.image = std::move(image);
}

void PetController::drawBubble(QPainter& p, const Picture::Bubble& b, qreal dpr)
{
    if (b.image.isNull()) {
        paintBubble(p, b);
        return;
    }
    p.save();
    p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr)); // device pixels
    p.drawImage(b.at, b.image);
    p.restore();
}

void PetController::paintBubble(QPainter& p, const Picture::Bubble& b)
{
    const QRectF& r = b.box;
    p.save();
    p.setOpacity(b.alpha);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.translate(r.center().x(), r.y());
    p.scale(b.scale, b.scale);
    p.translate(-r.center().x(), -r.y());

    QPainterPath path;
    path.addRoundedRect(r, 9, 9);
    path.moveTo(b.tailX - 6, r.y() + 1);
    path.lineTo(b.tailX, r.y() - 7);
    path.lineTo(b.tailX + 6, r.y() + 1);
    p.setPen(QPen(kInk, 2));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.fillRect(QRectF(b.tailX - 5, r.y() - 0.5, 10, 2.5), Qt::white);

    const QSizeF textBox = b.textImage.deviceIndependentSize();
    drawUpright(p, QRectF(QPointF(r.x() + 11, r.y() + 6.5), textBox), b.textImage);
    p.restore();
}

} // namespace zumbly

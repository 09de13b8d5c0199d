#include "pets/PetView.h"

#include "pets/PetController.h"
#include "pets/PetWindow.h"
#include "platform/Cursor.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace zumbly {

namespace {

// The views waiting for a frame, drawn together from one posted event and
// sent to the screen in one write.
class FrameBatch final : public QObject {
public:
    static FrameBatch& shared()
    {
        static auto* batch = new FrameBatch;
        return *batch;
    }

    void add(PetView* view)
    {
        views_.push_back(view);
        if (!posted_ && held_ == 0) {
            posted_ = true;
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        }
    }

    void hold() { ++held_; }

    void release()
    {
        if (--held_ == 0)
            run();
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        posted_ = false;
        run();
        return true;
    }

private:
    void run()
    {
        const std::vector<QPointer<PetView>> views = std::exchange(views_, {});
        for (const QPointer<PetView>& v : views) {
            if (v)
                v->display();
        }
        PetPanel::flushPresented();
    }

    std::vector<QPointer<PetView>> views_;
    bool posted_ = false;
    int held_ = 0;
};

// The box around the pixels that differ between two pictures of one size,
// looking only inside `area` (pixels).
QRect changedRect(const QImage& a, const QImage& b, const QRect& area)
{
    const int x0 = area.left();
    const int w = area.width();
    int top = -1, bottom = -1, left = w, right = -1;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        const auto* pa = reinterpret_cast<const quint32*>(a.constScanLine(row)) + x0;
        const auto* pb = reinterpret_cast<const quint32*>(b.constScanLine(row)) + x0;
        if (std::memcmp(pa, pb, static_cast<size_t>(w) * 4) == 0)
            continue;
        if (top < 0)
            top = row;
        bottom = row;
        int l = 0;
        while (l < left && pa[l] == pb[l])
            ++l;
        left = std::min(left, l);
        int r = w - 1;
        while (r > right && pa[r] == pb[r])
            --r;
        right = std::max(right, r);
    }
    left += x0;
    right += x0;
    if (top < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void clearPixels(QImage& image, const QRect& area)
{
    const QRect r = area & image.rect();
    if (r.isEmpty())
        return;
    for (int row = r.top(); row <= r.bottom(); ++row)
        std::memset(image.scanLine(row) + static_cast<size_t>(r.left()) * 4, 0, static_cast<size_t>(r.width()) * 4);
}

} // namespace

PetView::FrameScope::FrameScope() { FrameBatch::shared().hold(); }

PetView::FrameScope::~FrameScope() { FrameBatch::shared().release(); }

PetView::PetView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
    // A compositor stopped or started: the window's pixels and shape were
    // made for the other mode.
    if (auto* panel = qobject_cast<PetPanel*>(parent)) {
        connect(panel, &PetPanel::shapeFallbackChanged, this, [this] {
            fullRepaint_ = true;
            setNeedsDisplay();
        });
    }
}

void PetView::setNeedsDisplay()
{
    if (pending_ || !isVisible())
        return;
    pending_ = true;
    FrameBatch::shared().add(this);
}

void PetView::display()
{
    pending_ = false;
    const QRect changed = renderFrame();
    if (changed.isEmpty())
        return;
    // The view covers its panel: its picture is the panel's content.
    if (auto* panel = qobject_cast<PetPanel*>(window())) {
        if (lastMove_)
            panel->presentMoved(current_, lastMove_->from, lastMove_->by);
        else
            panel->present(current_, changed);
    } else {
        update();
    }
}

void PetView::showEvent(QShowEvent* e)
{
    fullRepaint_ = true;
    QWidget::showEvent(e);
    setNeedsDisplay();
}

QRect PetView::renderFrame()
{
    if (!controller)
        return {};
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (next_.size() != pixels || next_.devicePixelRatio() != dpr) {
        next_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        next_.setDevicePixelRatio(dpr);
        next_.fill(Qt::transparent);
        nextDrawn_ = QRect();
    }
    // The pet is drawn in its panel's frame, which lies inside the window:
    // into that part of the buffer, as if it were a picture of its own, so
    // the frame's pixels do not depend on where in the window it lies.
    auto* panel = qobject_cast<PetPanel*>(window());
    const QRect frameRect = panel ? panel->contentRect() : rect();
    const QPoint offset = frameRect.topLeft() * dpr;
    const QSize framePixels = (frameRect.size() * dpr).boundedTo(pixels - QSize(offset.x(), offset.y()));
    if (framePixels.isEmpty())
        return {};
    uchar* const frameBits = next_.bits() + offset.y() * next_.bytesPerLine() + offset.x() * 4;
    if (nextFrame_.constBits() != frameBits || nextFrame_.size() != framePixels
        || nextFrame_.bytesPerLine() != next_.bytesPerLine() || nextFrame_.devicePixelRatio() != dpr) {
        nextFrame_ = QImage(frameBits, framePixels.width(), framePixels.height(), next_.bytesPerLine(),
                            QImage::Format_ARGB32_Premultiplied);
        nextFrame_.setDevicePixelRatio(dpr);
    }
    PetController::Picture picture = controller->picture(QRectF(QPointF(0, 0), frameRect.size()), nextFrame_);
    if (!fullRepaint_ && currentPicture_ == picture && currentOffset_ == offset && current_.size() == next_.size())
        return {};
    const QRect drawn = picture.drawn.translated(offset) & next_.rect();
    // Only what the frame before last drew needs clearing.
    clearPixels(next_, nextDrawn_);
    lastMove_.reset();
    const std::optional<QPoint> by = moveFromCurrent(picture, offset, framePixels);
    // What lands outside the buffer was clear: the sprite stays in its frame.
    const QRect from = by ? currentDrawn_ & next_.rect().translated(-*by) : QRect();
    if (!from.isEmpty()) {
        const size_t row = static_cast<size_t>(from.width()) * 4;
        for (int y = from.top(); y <= from.bottom(); ++y)
            std::memcpy(next_.scanLine(y + by->y()) + static_cast<size_t>(from.left() + by->x()) * 4,
                        current_.constScanLine(y) + static_cast<size_t>(from.left()) * 4, row);
        lastMove_ = Move{from, *by};
    } else {
        QPainter painter(&nextFrame_);
        controller->draw(painter, picture);
    }
    QRect px;
    if (fullRepaint_ || current_.size() != next_.size()) {
        px = next_.rect();
        fullRepaint_ = false;
    } else {
        // Outside what either frame drew, both are clear. A sprite moved by a
        // device pixel or more changes about all of that: it is sent without
        // looking for the pixels that stayed (comparing was most of a
        // walking pet's frame).
        const QRect area = drawn | currentDrawn_;
        const auto movedBy = [&](double a, double b) { return std::abs(a - b) * dpr >= 1; };
        const bool moved = !currentPicture_ || offset != currentOffset_
            || movedBy(picture.sprite.cx, currentPicture_->sprite.cx)
            || movedBy(picture.sprite.by, currentPicture_->sprite.by);
        px = area.isEmpty() ? QRect() : moved ? area : changedRect(current_, next_, area);
    }
    std::swap(current_, next_);
    std::swap(currentFrame_, nextFrame_);
    nextDrawn_ = currentDrawn_;
    currentDrawn_ = drawn;
    currentPicture_ = std::move(picture);
    currentOffset_ = offset;
    if (!px.isEmpty()) {
        if (panel && panel->usesShapeFallback())
            panel->setShapeFromAlpha(current_);
    }
    return px;
}

std::optional<QPoint> PetView::moveFromCurrent(const PetController::Picture& picture, QPoint offset,
                                               QSize framePixels) const
{
    if (fullRepaint_ || !currentPicture_ || current_.size() != next_.size())
        return std::nullopt;
    const PetController::Picture& was = *currentPicture_;
    // Only an upright sprite alone is moved: effects and bubbles have
    // motions of their own.
    if (!picture.effects.empty() || !was.effects.empty() || picture.bubble || was.bubble
        || picture.bounds != was.bounds || picture.dpr != was.dpr || picture.sprite.tilt != 0)
        return std::nullopt;
    PetController::Picture::Sprite raised = was.sprite;
    raised.by = picture.sprite.by;
    if (!(raised == picture.sprite))
        return std::nullopt;
    // Raised by whole device pixels, or drawn again. Art pixels are whole
    // device pixels, so a sprite at its own size lands on the rows whose
    // centres it covers: half a pixel higher is the next row or none.
    const double dpr = picture.dpr;
    const double from = was.sprite.by * dpr, to = picture.sprite.by * dpr;
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
    int rise = 0;
    if (whole(to - from))
        rise = static_cast<int>(std::lround(to - from));
    else if (picture.sprite.sx == 1 && picture.sprite.sy == 1 && whole(2 * from) && whole(2 * to))
        rise = static_cast<int>(std::ceil(to - 0.5) - std::ceil(from - 0.5));
    else
        return std::nullopt;
    // Neither frame cut off part of the sprite at the frame's edges (device
    // pixels, y-down, in the frame).
    const PetController::Picture::Sprite& s = picture.sprite;
    const QRectF inFrame(QPointF(0, 0), QSizeF(framePixels));
    for (const double by : {was.sprite.by, s.by}) {
        const QRectF sprite((s.cx - s.w * s.sx / 2) * dpr, (picture.bounds.height() - by - s.h * s.sy) * dpr,
                            s.w * s.sx * dpr, s.h * s.sy * dpr);
        if (!inFrame.contains(sprite))
            return std::nullopt;
    }
    return offset - currentOffset_ - QPoint(0, rise);
}

void PetView::paintEvent(QPaintEvent* e)
{
    if (current_.isNull())
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect r = e->rect();
    const qreal dpr = current_.devicePixelRatio();
    painter.drawImage(QRectF(r), current_, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
}

void PetView::mousePressEvent(QMouseEvent* e)
{
    MouseScope scope(controller);
    if (!controller)
        return;
    const bool menu = e->button() == Qt::RightButton
        || (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier));
    if (menu) {
        // The receiver may run the menu right here; its actions may dismiss
        // the pet, which the scope above keeps alive until we return.
        emit controller->contextMenuRequested(controller, e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    PetController::wakeLoop();
    controller->mouseIsDown = true;
    controller->mouseDownPoint = Cursor::shared().location();
    controller->dragSamples.clear();
}

void PetView::mouseMoveEvent(QMouseEvent* e)
{
    MouseScope scope(controller);
    if (controller && controller->mouseIsDown && (e->buttons() & Qt::LeftButton))
        controller->mouseDragged();
}

void PetView::mouseReleaseEvent(QMouseEvent* e)
{
    MouseScope scope(controller);
    // Only the release of a press recorded on the pet: a context-menu click
    // never greets.
    if (controller && controller->mouseIsDown && e->button() == Qt::LeftButton)
        controller->mouseUp();
}

} // namespace zumbly

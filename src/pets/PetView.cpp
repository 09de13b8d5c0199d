#include "pets/PetView.h"

#include "pets/PetController.h"
#include "pets/PetWindow.h"
#include "platform/Cursor.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cstring>

namespace zumbly {

namespace {

const QEvent::Type FrameEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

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

PetView::PetView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
}

void PetView::setNeedsDisplay()
{
    if (pending_ || !isVisible())
        return;
    pending_ = true;
    QCoreApplication::postEvent(this, new QEvent(FrameEvent));
}

bool PetView::event(QEvent* e)
{
    if (e->type() == FrameEvent) {
        pending_ = false;
        const QRect changed = renderFrame();
        if (!changed.isEmpty())
            update(changed);
        return true;
    }
    return QWidget::event(e);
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
    PetController::Picture picture = controller->picture(QRectF(QPointF(0, 0), size()), next_);
    if (!fullRepaint_ && currentPicture_ == picture && current_.size() == next_.size())
        return {};
    // Only what the frame before last drew needs clearing.
    clearPixels(next_, nextDrawn_);
    {
        QPainter painter(&next_);
        controller->draw(painter, picture);
    }
    const QRect drawn = picture.drawn & next_.rect();
    QRect px;
    if (fullRepaint_ || current_.size() != next_.size()) {
        px = next_.rect();
        fullRepaint_ = false;
    } else {
        // Outside what either frame drew, both are clear.
        const QRect area = drawn | currentDrawn_;
        px = area.isEmpty() ? QRect() : changedRect(current_, next_, area);
    }
    std::swap(current_, next_);
    nextDrawn_ = currentDrawn_;
    currentDrawn_ = drawn;
    currentPicture_ = std::move(picture);
    if (px.isEmpty())
        return {};
    if (auto* panel = qobject_cast<PetPanel*>(window()); panel && panel->usesShapeFallback())
        panel->setShapeFromAlpha(current_);
    // Device pixels to view points, rounded outwards.
    return QRect(QPoint(static_cast<int>(px.left() / dpr), static_cast<int>(px.top() / dpr)),
                 QPoint(static_cast<int>((px.right() + 1) / dpr + 0.999) - 1,
                        static_cast<int>((px.bottom() + 1) / dpr + 0.999) - 1));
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

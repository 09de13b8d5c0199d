#pragma once
// The card: any widget drawn on a rounded fill, cut to its shape, outlined
// in ink, with a hard shadow peeking out at the lower right. The shadow is
// drawn outside the widget and does not change its layout size: leave room
// for it (spacing or padding at least `shadow` to the right and below).
#include "ui/look/Theme.h"

#include <QGraphicsEffect>
#include <QPointer>
#include <QWidget>

namespace zumbly {

class ChunkyCard final : public QGraphicsEffect {
    Q_OBJECT
public:
    ChunkyCard(Fill fill, qreal radius, qreal shadow, QWidget* widget);

    static constexpr qreal kBorder = 2.5;

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    Fill fill_;
    qreal radius_;
    qreal shadow_;
    QPointer<QWidget> widget_;
};

// Makes `content` a card and returns it: content->setGraphicsEffect(new
// ChunkyCard(...)). The content should not fill its own background.
QWidget* chunky(QWidget* content, Fill fill, qreal radius, qreal shadow);

// The same card painted behind a widget's children instead of around a
// rendered copy of them: for content that keeps clear of the rounded edge
// and changes often (a turning spinner), where the effect would render the
// whole card again for every frame. The widget's rectangle holds the card
// and, to its right and below, the shadow: lay the content out inside the
// card (contents margins at least `shadow` to the right and below).
class ChunkyPanel : public QWidget {
    Q_OBJECT
public:
    ChunkyPanel(Fill fill, qreal radius, qreal shadow, QWidget* parent = nullptr);

    // The card, without its shadow, in widget coordinates.
    QRectF cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fill fill_;
    qreal radius_;
    qreal shadow_;
};

} // namespace zumbly

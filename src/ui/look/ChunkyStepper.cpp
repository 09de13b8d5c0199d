/*
 * Lays out a fixed-size row with no margins or spacing: two step buttons around a centred bold
 * label. It then paints one rounded ink outline over the whole widget. The buttons take no focus.
 * The stepper takes Tab focus, and both the buttons and its keys report only a direction through
 * stepped. It holds no number: the owner sets the text and decides what a step means.
 */
#include "ui/look/ChunkyStepper.h"

#include "ui/look/Look.h"
#include "ui/look/Shape.h"
#include "ui/look/Symbols.h"
#include "ui/look/Theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace zumbly {

namespace {

// A bezel-less button: its symbol centred in its frame, the whole frame
// clickable; held down, the frame darkens a little.
class StepButton final : public QAbstractButton {
public:
    StepButton(const QString& symbol, const QString& name, QWidget* parent) : QAbstractButton(parent), symbol_(symbol)
    {
        setAccessibleName(name);
        // Each button is as tall as the stepper, so the whole row is 30 + 52 + 30 = 112 by 28.
        setFixedSize(ChunkyStepper::kButtonWidth, ChunkyStepper::kHeight);
        // Without focus, the buttons leave the keys and the thickened outline to the stepper.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // isDown holds while the pointer presses inside the button.
        if (isDown())
            p.fillRect(rect().adjusted(2, 2, -2, -2), Theme::hairline()); // inside the outline
        // The 11-point symbol is drawn after the pressed fill, so it stays on top.
        Symbols::draw(p, rect(), symbol_, 11, Theme::ink());
    }

private:
    QString symbol_;
};

} // namespace

ChunkyStepper::ChunkyStepper(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    // The size comes through the layout from the children's fixed sizes.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Smaller and Bigger are the buttons' accessible names.
    minus_ = new StepButton(QStringLiteral("minus"), QStringLiteral("Smaller"), this);
    text_ = Look::label(QString(), 12, QFont::Bold, Theme::ink(), this);
    text_->setAlignment(Qt::AlignCenter);
    text_->setFixedSize(kTextWidth, kHeight);
    plus_ = new StepButton(QStringLiteral("plus"), QStringLiteral("Bigger"), this);
    row->addWidget(minus_);
    row->addWidget(text_);
    row->addWidget(plus_);
    // A click carries only a direction: -1 for minus, +1 for plus.
    connect(minus_, &QAbstractButton::clicked, this, [this] { emit stepped(-1); });
    connect(plus_, &QAbstractButton::clicked, this, [this] { emit stepped(+1); });
}

QString ChunkyStepper::text() const { return text_->text(); }

void ChunkyStepper::setText(const QString& text) { text_->setText(text); }

void ChunkyStepper::paintEvent(QPaintEvent*)
{
    // The outline lies over the buttons; it is painted by the stepper, and
    // the buttons leave their corners to it.
    QPainter p(this);
    // Focus thickens the outline by one.
    Shape::paintBorder(p, rect(), kRadius, Theme::ink(), hasFocus() ? kBorder + 1 : kBorder);
}

void ChunkyStepper::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Minus, Left and Down step down; Plus, Right and Up step up.
    case Qt::Key_Minus:
    case Qt::Key_Left:
    case Qt::Key_Down:
        emit stepped(-1);
        return;
    case Qt::Key_Plus:
    case Qt::Key_Right:
    case Qt::Key_Up:
        emit stepped(+1);
        return;
    default:
        // Other keys go to the base handler.
        QWidget::keyPressEvent(event);
    }
}

} // namespace zumbly

/*
 * Builds a text field from a horizontal row: an optional symbol label, then a frameless line edit
 * that takes the spare width. The widget paints the box behind them itself. The edit's transparent
 * base lets paintBox show through. The focus proxy and the click handler send focus to the edit,
 * and the edit's textChanged is re-emitted as the field's own. paintBox is static so another
 * widget can draw the same box.
 */
#include "ui/look/ChunkyField.h"

#include "ui/look/ColourEmoji.h"
#include "ui/look/Look.h"
#include "ui/look/Shape.h"
#include "ui/look/Symbols.h"
#include "ui/look/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace zumbly {

namespace {
constexpr qreal kTextSize = 13;
} // namespace

ChunkyField::ChunkyField(const QString& placeholder, const QString& icon, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    if (!icon.isEmpty()) {
        icon_ = new QLabel(Symbols::glyph(icon));
        // The symbol takes the text's size so both share one line height.
        icon_->setFont(Symbols::font(kTextSize));
        QPalette pal = icon_->palette();
        pal.setColor(QPalette::WindowText, Theme::muted());
        icon_->setPalette(pal);
        row->addWidget(icon_);
    }
    edit_ = new QLineEdit;
    edit_->setFrame(false);
    edit_->setPlaceholderText(placeholder);
    edit_->setFont(Look::font(kTextSize));
    edit_->setTextMargins(0, 0, 0, 0);
    // The box draws the background; the edit only its text.
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    edit_->setPalette(pal);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    ColourEmoji::follow(edit_);
    row->addWidget(edit_, 1);
    setFocusProxy(edit_);
    // The height stays at the layout's hint, while the width stretches to fill the row.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // This is a signal-to-signal connection: every textChanged of the edit, setText included, is
    // re-emitted with the same text.
    connect(edit_, &QLineEdit::textChanged, this, &ChunkyField::textChanged);
}

QString ChunkyField::text() const { return edit_->text(); }

void ChunkyField::setText(const QString& text) { edit_->setText(text); }

void ChunkyField::mousePressEvent(QMouseEvent* event)
{
    // A click anywhere in the box (its padding, the icon) is a click into
    // the field, not only one on the line of text.
    if (event->button() == Qt::LeftButton)
        edit_->setFocus(Qt::MouseFocusReason);
    // The base handler still runs after the focus change.
    QWidget::mousePressEvent(event);
}

void ChunkyField::paintBox(QPainter& p, const QRect& rect)
{
    // The fill goes first so the border lies over its edge.
    Shape::paintFill(p, rect, kRadius, Qt::white);
    Shape::paintBorder(p, rect, kRadius, Theme::ink(), kBorder);
}

void ChunkyField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintBox(p, rect());
}

} // namespace zumbly

#include "ui/look/ChunkyTextEditor.h"

#include "ui/look/ChunkyField.h"
#include "ui/look/ColourEmoji.h"
#include "ui/look/Look.h"
#include "ui/look/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zumbly {

ChunkyTextEditor::ChunkyTextEditor(QWidget* parent) : QWidget(parent), edit_(new QPlainTextEdit(this))
{
    auto* box = new QVBoxLayout(this);
    // The border, then the inset inside it.
    const int margin = int(ChunkyField::kBorder) + kInset;
    box->setContentsMargins(margin, margin, margin, margin);
    box->addWidget(edit_);
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->setFont(Look::font(13));
    ColourEmoji::follow(edit_);
    Look::thinScrollBar(edit_->verticalScrollBar(), 8);
    QPalette pal = Look::palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Theme::ink());
    edit_->setPalette(pal);
    edit_->viewport()->setAutoFillBackground(false);
    edit_->document()->setDocumentMargin(0);
    // Tab goes on to the next control: a tab in the text would only be stored
    // as part of a line, and a keyboard user could not leave the box.
    edit_->setTabChangesFocus(true);
    setFocusProxy(edit_);
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] { emit textChanged(text()); });
}

void ChunkyTextEditor::mousePressEvent(QMouseEvent* event)
{
    // The inset inside the border belongs to the box: a click there is a
    // click into the text.
    if (event->button() == Qt::LeftButton)
        edit_->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

QString ChunkyTextEditor::text() const { return edit_->toPlainText(); }

void ChunkyTextEditor::setText(const QString& text)
{
    if (text != this->text())
        edit_->setPlainText(text);
}

void ChunkyTextEditor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    ChunkyField::paintBox(p, rect());
}

} // namespace zumbly

/*
 * Builds a fixed-width dialog with a body column of heading, an optional message and an optional
 * field, in that order, above a right-aligned row of Cancel and confirm. Both buttons end the
 * dialog through QDialog's reject and accept. Return is handled in keyPressEvent and not by a
 * default button, so it gives the same answer wherever the focus is.
 */
#include "ui/look/ChunkyAlert.h"

#include "ui/look/ChunkyButton.h"
#include "ui/look/ChunkyField.h"
#include "ui/look/Look.h"
#include "ui/look/Shape.h"
#include "ui/look/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace zumbly {

namespace {
constexpr int kWidth = 340;
constexpr int kPadding = 22;
} // namespace

ChunkyAlert::ChunkyAlert(const QString& title, const QString& confirm, Role role, QWidget* parent)
    : QDialog(parent), title_(title), role_(role)
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setPalette(Look::palette());
    setAutoFillBackground(false);
    setFixedWidth(kWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(14);
    // SetFixedSize makes the dialog follow its layout's size hint, so showing the message or
    // adding the field makes it taller.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    body_ = new QVBoxLayout;
    body_->setSpacing(8);
    auto* heading = Look::label(title, 16, QFont::ExtraBold, Theme::ink());
    heading->setWordWrap(true);
    // 340 - 2 x 22 = 296 is the content width, so long titles wrap within it instead of widening
    // the dialog.
    heading->setFixedWidth(kWidth - 2 * kPadding);
    body_->addWidget(heading);
    message_ = Look::label(QString(), 13, QFont::Normal, Theme::muted());
    message_->setWordWrap(true);
    message_->setFixedWidth(kWidth - 2 * kPadding);
    // The message stays hidden until setMessage() gets non-empty text.
    message_->hide();
    body_->addWidget(message_);
    layout->addLayout(body_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    cancel_ = new ChunkyButton(QStringLiteral("Cancel"), {}, {Qt::white, false});
    confirm_ = new ChunkyButton(confirm, {}, {role == Role::destructive ? Fill(Theme::danger()) : Fill::accent(), false});
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    layout->addLayout(buttons);

    if (role == Role::destructive)
        cancel_->setFocus(); // the default, where the focus starts
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QAbstractButton::clicked, this, &QDialog::accept);
}

void ChunkyAlert::setMessage(const QString& message)
{
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
}

QString ChunkyAlert::message() const { return message_->text(); }

ChunkyField* ChunkyAlert::addTextField(const QString& placeholder, const QString& text)
{
    // A second call returns the existing field and ignores the new placeholder and text.
    if (field_)
        return field_;
    field_ = new ChunkyField(placeholder);
    field_->setText(text);
    field_->lineEdit()->selectAll();
    body_->addSpacing(6);
    body_->addWidget(field_);
    // With the field as focus proxy, focus given to the dialog lands in the field.
    setFocusProxy(field_);
    field_->setFocus();
    // Tab goes from the field's line edit to Cancel, then to the confirming button.
    setTabOrder(field_->lineEdit(), cancel_);
    setTabOrder(cancel_, confirm_);
    return field_;
}

void ChunkyAlert::keyPressEvent(QKeyEvent* event)
{
    // Return gives the default answer wherever the focus is, as in the
    // system's alerts: the confirming button, unless it destroys something;
    // then "Cancel", so nothing irreversible ever happens on Return. Escape
    // is QDialog's reject.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (role_ == Role::destructive)
            reject();
        else
            accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ChunkyAlert::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::bg());
    // A frame in ink, so the alert reads as the look's own even where the
    // window manager draws no border.
    p.setPen(QPen(Theme::ink(), 2));
    p.setBrush(Qt::NoBrush);
    // The 2-point pen is centred on the path, so an inset of 1 keeps the whole stroke inside the
    // widget.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

} // namespace zumbly

#include "ui/pages/MessageRow.h"

#include "platform/KeyValueStore.h"
#include "platform/UserText.h"
#include "store/Settings.h"
#include "ui/look/ChunkyButton.h"
#include "ui/look/ChunkyField.h"
#include "ui/pages/SettingsRow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace zumbly {

MessageRow::MessageRow(PetEvent event, const QString& text, int limit, QWidget* parent)
    : QWidget(parent), event_(event), limit_(limit), store_(KeyValueStore::standard())
{
    setObjectName(Settings::messageKey(event));
    setToolTip(tooltip(event));
    auto* row = SettingsRow::eventRow(this, event);
    field_ = new ChunkyField(QStringLiteral("Say nothing"), QString(), this);
    field_->setText(text);
    field_->lineEdit()->setAccessibleName(event.title());
    field_->lineEdit()->installEventFilter(this);
    counter_ = SettingsRow::caption(QString(), this);
    counter_->setAlignment(Qt::AlignCenter);
    counter_->setFixedWidth(38);
    reset_ = new ChunkyButton(QStringLiteral("Reset"), QString(), ChunkyButtonStyle{Qt::white, true}, this);
    SettingsRow::addControl(row, field_, 1);
    SettingsRow::addControl(row, counter_);
    SettingsRow::addControl(row, reset_);

    // Every change of the text, typed, pasted or set by the row itself.
    connect(field_->lineEdit(), &QLineEdit::textChanged, this, &MessageRow::changed);
    connect(reset_, &QAbstractButton::clicked, this, &MessageRow::reset);
    connect(&store_, &KeyValueStore::changed, this, &MessageRow::followStore);
    showCount(text, UserText::length(text));
}

QString MessageRow::text() const { return field_->text(); }

QString MessageRow::tooltip(PetEvent event)
{
    return event == PetEvent::charging || event == PetEvent::batteryLow
        ? QStringLiteral("Use {pct} to show the battery percentage.")
        : QString();
}

bool MessageRow::eventFilter(QObject* watched, QEvent* event)
{
    // Keys that would add past the limit at the end of the text add only
    // what fits, as an edit of their own: cutting afterwards sets the text,
    // which drops the undo steps. Anything else past the limit (typed in
    // the middle, dropped, composed) is cut in changed().
    QLineEdit* edit = field_->lineEdit();
    if (watched != edit || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    QString typed;
    if (key->matches(QKeySequence::Paste))
        typed = QGuiApplication::clipboard()->text();
    else if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        typed = key->text();
    if (typed.isEmpty() || !typed.at(0).isPrint() || typed.contains(QLatin1Char('\n')))
        return false;
    const QString text = edit->text();
    const int from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int to = edit->hasSelectedText() ? edit->selectionEnd() : from;
    const QString after = text.left(from) + typed + text.mid(to);
    if (to != text.size() || UserText::length(after) <= limit_)
        return false;
    const QString kept = UserText::left(after, limit_); // a beginning of `after`
    if (kept.size() < from)
        return false; // a longer text stored elsewhere: cut as a whole
    if (kept.size() > from || edit->hasSelectedText())
        edit->insert(kept.mid(from));
    return true;
}

void MessageRow::changed(const QString& text)
{
    if (showingStored_)
        return;
    const qsizetype length = UserText::length(text);
    if (length > limit_) {
        // Cutting is itself a change, which stores the shortened text.
        field_->setText(UserText::left(text, limit_));
        return;
    }
    showCount(text, length);
    store_.setValue(Settings::messageKey(event_), text);
}

void MessageRow::showCount(const QString& text, qsizetype length)
{
    counter_->setText(QStringLiteral("%1/%2").arg(length).arg(limit_));
    reset_->setEnabled(!UserText::canonicallyEqual(text, event_.defaultMessage()));
}

void MessageRow::reset()
{
    const QString key = Settings::messageKey(event_);
    store_.remove(key);
    // The removal already shows the default, which then goes back under the
    // key as any edit would.
    field_->setText(event_.defaultMessage());
    store_.setValue(key, event_.defaultMessage());
}

void MessageRow::followStore(const QString& key)
{
    if (key != Settings::messageKey(event_))
        return;
    // The row's own edit comes back unchanged: setting it again would move
    // the caret to the end and drop the undo steps.
    const QString stored = Settings(store_).message(event_);
    if (stored == field_->text())
        return;
    // Another program's text is shown as it is and never written back; the
    // limit applies once the user edits it.
    showingStored_ = true;
    field_->setText(stored);
    showingStored_ = false;
    showCount(stored, UserText::length(stored));
}

} // namespace zumbly

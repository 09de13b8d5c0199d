#include "ui/look/ColourEmoji.h"

#include "platform/EmojiText.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>

namespace zumbly::ColourEmoji {

namespace {

// A line edit takes formats for parts of its text only from input method
// events: one without text, carrying the formats, changes nothing else.
// While an input method composes, its own formats (the underlined
// composition) stay.
class LineFormats final : public QObject {
public:
    explicit LineFormats(QLineEdit* edit) : QObject(edit), edit_(edit)
    {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, &LineFormats::apply);
        apply();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::InputMethod && !applying_)
            composing_ = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
        return false;
    }

private:
    void apply()
    {
        if (composing_)
            return;
        // Positions count from the caret.
        const int caret = edit_->cursorPosition();
        QList<QInputMethodEvent::Attribute> formats;
        for (const auto& run : EmojiText::colourRuns(edit_->text()))
            formats.append({QInputMethodEvent::TextFormat, run.start - caret, run.length, run.format});
        QInputMethodEvent event(QString(), formats);
        applying_ = true;
        QCoreApplication::sendEvent(edit_, &event);
        applying_ = false;
    }

    QLineEdit* edit_;
    bool composing_ = false;
    bool applying_ = false;
};

class BlockFormats final : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override
    {
        for (const auto& run : EmojiText::colourRuns(text))
            setFormat(run.start, run.length, run.format);
    }
};

} // namespace

void follow(QLineEdit* edit) { new LineFormats(edit); }

void follow(QPlainTextEdit* edit) { new BlockFormats(edit->document()); }

} // namespace zumbly::ColourEmoji

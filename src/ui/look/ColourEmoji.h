#pragma once
// Colour emoji in editable text, as in our own drawing (platform/EmojiText):
// what asks to be shown as an emoji comes from the colour emoji font, what
// asks for text (U+FE0E) from the text font, whatever the edit's font has.
class QLineEdit;
class QPlainTextEdit;

namespace zumbly::ColourEmoji {

// Keeps the edit's emoji in colour through every change of its text;
// neither the caret nor the undo steps are touched.
void follow(QLineEdit* edit);
void follow(QPlainTextEdit* edit);

} // namespace zumbly::ColourEmoji

/*
 * Styles a QLabel as a section caption. The text is upper-cased once, at construction, so a later
 * setText shows whatever case it is given.
 */
#include "ui/look/SectionLabel.h"

#include "ui/look/Look.h"
#include "ui/look/Theme.h"

namespace zumbly {

SectionLabel::SectionLabel(const QString& text, QWidget* parent)
    : QLabel(text.toUpper(), parent)
{
    setTextFormat(Qt::PlainText);
    QFont f = Look::font(11, QFont::ExtraBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Theme::muted());
    setPalette(pal);
    setContentsMargins(0, 14, 0, 0);
}

} // namespace zumbly

/*
 * Counts and cuts text at the grapheme boundaries found by QTextBoundaryFinder, and compares text
 * after canonical decomposition (NFD).
 */
#include "store/UserText.h"

#include <QTextBoundaryFinder>

namespace zumbly::UserText {

qsizetype length(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    // Position 0 is not counted as a boundary, so "e" followed by a combining acute counts as 1
    // and an empty string counts as 0.
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

QString left(const QString& text, qsizetype count)
{
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

bool canonicallyEqual(const QString& a, const QString& b)
{
    // Identical strings skip normalization.
    return a == b || a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

} // namespace zumbly::UserText

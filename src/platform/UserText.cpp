/*
 * Walks text with Qt's grapheme boundary finder to count, cut and split it, compares strings after
 * NFD normalisation, and trims tabs and space separators by hand.
 */
#include "platform/UserText.h"

#include <QTextBoundaryFinder>

namespace zumbly::UserText {

namespace {

bool isBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

} // namespace

qsizetype length(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    // Each positive boundary closes one character; an empty string yields none, so its length is
    // 0.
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
        // Running out of boundaries means the text has fewer than count characters, so all of it
        // is returned.
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

QStringList characters(const QString& text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

bool canonicallyEqual(const QString& a, const QString& b)
{
    // The exact comparison first spares normalising both strings when they are already equal.
    return a == b || a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

QString trimBlanks(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

} // namespace zumbly::UserText

/*
 * Maps symbol names to single characters of the icon font and draws them. glyph looks names up in
 * a table built on first use. font and width scale the text size by kScale so a symbol matches the
 * text beside it. draw does nothing for an unknown name.
 */
#include "ui/look/Symbols.h"

#include "platform/Fonts.h"

#include <QHash>
#include <QPainter>

namespace zumbly::Symbols {

namespace {

// Symbols are drawn 1.3 times the text size: beside 13-point text, that is 16.9 points.
constexpr qreal kScale = 1.3;

const QHash<QString, QString>& table()
{
    // Keys are the names callers pass; each value is one character of the symbols font. A name not
    // listed gets an empty string from value().
    static const QHash<QString, QString> t = {
        {QStringLiteral("pawprint.fill"), QString(QChar(0xe91d))},           // pets
        {QStringLiteral("wand.and.stars"), QString(QChar(0xe663))},          // auto_fix_high
        {QStringLiteral("questionmark.circle.fill"), QString(QChar(0xe887))}, // help
        {QStringLiteral("gearshape.fill"), QString(QChar(0xe8b8))},          // settings
        {QStringLiteral("magnifyingglass"), QString(QChar(0xe8b6))},         // search
        {QStringLiteral("plus"), QString(QChar(0xe145))},                    // add
        {QStringLiteral("minus"), QString(QChar(0xe15b))},                   // remove
        {QStringLiteral("trash.fill"), QString(QChar(0xe872))},              // delete
        {QStringLiteral("play.fill"), QString(QChar(0xe037))},               // play_arrow
        {QStringLiteral("square.and.arrow.up"), QString(QChar(0xf09b))},     // upload
        {QStringLiteral("doc.on.clipboard"), QString(QChar(0xe14f))},        // content_paste
        {QStringLiteral("lock.fill"), QString(QChar(0xe897))},               // lock
        {QStringLiteral("checkmark"), QString(QChar(0xe5ca))},               // check
    };
    return t;
}

} // namespace

QString glyph(const QString& name) { return table().value(name); }

QFont font(qreal textSize) { return Fonts::symbols(textSize * kScale); }

// Rounded to whole points: 13-point text gives 16.9, which rounds to 17.
qreal width(qreal textSize) { return qRound(textSize * kScale); }

void draw(QPainter& p, const QRectF& rect, const QString& name, qreal textSize, const QColor& color)
{
    const QString g = glyph(name);
    // An unknown name draws nothing and leaves the painter untouched.
    if (g.isEmpty())
        return;
    p.save();
    p.setFont(font(textSize));
    p.setPen(color);
    p.drawText(rect, Qt::AlignCenter, g);
    p.restore();
}

} // namespace zumbly::Symbols

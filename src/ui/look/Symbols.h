#pragma once
// The symbols the window draws, by name, and the icon-font glyph that stands
// in for each. The one table of them lives in Symbols.cpp.
#include <QFont>
#include <QString>

class QPainter;
class QRectF;

namespace zumbly::Symbols {

// The glyph for a symbol name, or empty for a name not in the table.
QString glyph(const QString& name);

// The icon font for symbols that stand beside text of `textSize` points: the
// font's glyphs sit in a padded square, so they are drawn larger than the
// text to look as large.
QFont font(qreal textSize);

// Width of a symbol drawn beside text of `textSize` points.
qreal width(qreal textSize);

// Draws the symbol centred in `rect`.
void draw(QPainter& p, const QRectF& rect, const QString& name, qreal textSize, const QColor& color);

} // namespace zumbly::Symbols

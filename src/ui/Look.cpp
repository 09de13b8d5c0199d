/*
 * Gives the app one look: install loads the fonts and selects the Fusion style, and palette builds
 * a single colour set from Theme. font, label and paintFocusRing apply the same fonts and colours
 * to single widgets and to painting. isKeyboardFocus separates focus that arrives by Tab from
 * focus that arrives in other ways.
 */
#include "ui/Look.h"

#include "platform/Fonts.h"
#include "ui/Shape.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>

namespace zumbly::Look {

void install()
{
    Fonts::load();
    // Switches to Fusion only when another style is active, so a repeated call leaves the current
    // style in place.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

const QPalette& palette()
{
    // Built once on first use and returned by reference, so every caller shares the same palette.
    static const QPalette p = [] {
        QPalette pal;
        const QColor text(0x26, 0x26, 0x26); // the default text colour
        pal.setColor(QPalette::Window, Theme::bg());
        pal.setColor(QPalette::WindowText, text);
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::AlternateBase, Theme::sidebar());
        pal.setColor(QPalette::Text, text);
        pal.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 64));
        pal.setColor(QPalette::Button, Theme::sidebar());
        pal.setColor(QPalette::ButtonText, Theme::ink());
        pal.setColor(QPalette::BrightText, Qt::white);
        pal.setColor(QPalette::Highlight, QColor(255, 210, 160));
        pal.setColor(QPalette::HighlightedText, Theme::ink());
        pal.setColor(QPalette::ToolTipBase, Qt::white);
        pal.setColor(QPalette::ToolTipText, Theme::ink());
        pal.setColor(QPalette::Light, Qt::white);
        pal.setColor(QPalette::Midlight, Theme::hairline());
        pal.setColor(QPalette::Mid, Theme::hairline().darker(115));
        pal.setColor(QPalette::Dark, Theme::muted());
        pal.setColor(QPalette::Shadow, Theme::ink());
        // In the disabled state, all three text roles turn muted, while the roles set above apply
        // to every state.
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(QPalette::Disabled, role, Theme::muted());
        return pal;
    }();
    return p;
}

QFont font(qreal points, QFont::Weight weight) { return Fonts::rounded(points, weight); }

QLabel* label(const QString& text, qreal points, QFont::Weight weight, const QColor& color, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // Plain text format stops markup in the given text from being rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font(points, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

bool isKeyboardFocus(const QFocusEvent* event)
{
    // Mouse clicks, shortcuts and window activation return false; only Tab and Shift+Tab count.
    return event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
}

void paintFocusRing(QPainter& p, const QRectF& face, qreal radius)
{
    constexpr qreal kInset = 4.5;
    // save and restore leave the caller's pen, brush and render hints as they were.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::ink(), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // The ring is inset by 4.5 on every side, and its radius shrinks by the same amount so it
    // stays concentric with the face: a radius of 12 gives 7.5, and any radius under 4.5 is held
    // at 0.
    p.drawPath(Shape::continuous(face.adjusted(kInset, kInset, -kInset, -kInset), std::max(0.0, radius - kInset)));
    p.restore();
}

} // namespace zumbly::Look

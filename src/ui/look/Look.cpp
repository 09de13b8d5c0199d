/*
 * Sets up the window's shared look: install loads the fonts and puts Fusion under every widget,
 * and palette builds one light palette on its first call and returns that same object after. The
 * other functions make plain-text labels, thin scroll bars, faded layers and keyboard focus rings
 * from Theme colours and Shape paths. The only state kept between calls is the palette's static
 * and the one EmptyBarFilter a bar gets.
 */
#include "ui/look/Look.h"

#include "platform/Fonts.h"
#include "ui/look/Shape.h"
#include "ui/look/Theme.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>

namespace zumbly::Look {

void install()
{
    Fonts::load();
    // Compared without case, so a style already named Fusion is left in place and calling install
    // again makes no new style.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

const QPalette& palette()
{
    // Built once by the lambda on the first call, so Theme's colours are read only then; every
    // later call returns the same palette.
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
        // setColor without a group set every group above; this loop then overrides only the
        // disabled text roles, to muted.
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(QPalette::Disabled, role, Theme::muted());
        return pal;
    }();
    return p;
}

QFont font(qreal points, QFont::Weight weight) { return Fonts::rounded(points, weight); }

QLabel* label(const QString& text, qreal points, QFont::Weight weight, const QColor& color, QWidget* parent)
{
    // Plain text, so a name containing < or & shows as typed. The colour goes through a copy of
    // the label's own palette, which keeps its other roles.
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font(points, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

namespace {

// Paints nothing of a bar with nothing to scroll. Its scroll area shows or
// hides it only through a queued call after the range changes, so a page
// drawn before that call (a grab, the snapshot run) would show a handle the
// length of the whole track.
class EmptyBarFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the paint, so a bar whose range is empty (for example 0..0) draws
    // nothing. Every other event passes on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        const auto* bar = static_cast<QScrollBar*>(watched);
        return bar->minimum() >= bar->maximum();
    }
};

} // namespace

void thinScrollBar(QScrollBar* bar, int width)
{
    // Looks for an earlier filter so that calling this twice on one bar still installs only one.
    // The filter is the bar's child and is destroyed with it.
    if (!bar->findChild<EmptyBarFilter*>(QString(), Qt::FindDirectChildrenOnly))
        bar->installEventFilter(new EmptyBarFilter(bar));
    const bool vertical = bar->orientation() == Qt::Vertical;
    const QString across = vertical ? QStringLiteral("width") : QStringLiteral("height");
    const QString along = vertical ? QStringLiteral("height") : QStringLiteral("width");
    // The handle's margin: 1px on each side across the bar and 0 along it, so the thumb keeps
    // clear of the bar's sides.
    const QString clear = vertical ? QStringLiteral("0 1px") : QStringLiteral("1px 0");
    bar->setStyleSheet(QStringLiteral("QScrollBar { background: transparent; %1: %2px; margin: 0; }"
                                      "QScrollBar::handle { background: %3; border-radius: %4px; min-%5: 24px;"
                                      " margin: %6; }"
                                      "QScrollBar::add-line, QScrollBar::sub-line { %5: 0; %1: 0; }"
                                      "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
                           .arg(across)
                           .arg(width)
                           .arg(Theme::muted().name())
                           .arg((width - 2) / 2)
                           .arg(along, clear));
}

void paintFaded(QPainter& p, const QWidget& widget, qreal opacity, const std::function<void(QPainter&)>& paint)
{
    if (opacity >= 1) {
        paint(p);
        return;
    }
    // The layer matches the widget in device pixels, so the faded drawing is as sharp as a direct
    // one: 100x40 at ratio 2 gives 200x80.
    const qreal dpr = widget.devicePixelRatioF();
    QImage layer(widget.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        paint(lp);
    }
    p.save();
    // Multiplies by the painter's own opacity, so 0.5 inside a painter already at 0.5 draws at
    // 0.25.
    p.setOpacity(p.opacity() * opacity);
    p.drawImage(0, 0, layer);
    p.restore();
}

bool isKeyboardFocus(const QFocusEvent* event)
{
    return event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
}

void paintFocusRing(QPainter& p, const QRectF& face, qreal radius)
{
    // The ring's rectangle and radius shrink by the same inset, so the ring runs parallel to the
    // face; the radius never goes below zero.
    constexpr qreal kInset = 4.5;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::ink(), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Shape::continuous(face.adjusted(kInset, kInset, -kInset, -kInset), std::max(0.0, radius - kInset)));
    p.restore();
}

} // namespace zumbly::Look

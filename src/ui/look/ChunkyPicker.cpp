/*
 * A button that holds a list of entries, some of them dividers, and the index of the chosen one.
 * setEntries and setCurrentIndex keep current_ at -1 or at a non-divider entry. The face paints
 * that entry's title, and sizeHint makes room for the widest title. Each click builds a fresh menu
 * from the entries; choosing an item sets the index and emits activated.
 */
#include "ui/look/ChunkyPicker.h"

#include "ui/look/Look.h"
#include "ui/look/Shape.h"
#include "ui/look/Theme.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zumbly {

namespace {
constexpr qreal kFontSize = 12;
constexpr int kPadX = 10;
constexpr int kPadY = 5;
constexpr int kChevron = 14; // room for the chevron at the right

// In the style sheet, %1 is ink for the border and text, %2 is hairline for the selected item and
// the separators, and %3 is muted for disabled items.
QString menuStyle()
{
    const QString ink = Theme::ink().name();
    return QStringLiteral("QMenu { background: white; border: 2px solid %1; padding: 4px 0; }"
                          "QMenu::item { color: %1; padding: 4px 20px 4px 24px; }"
                          "QMenu::item:selected { background: %2; }"
                          "QMenu::item:disabled { color: %3; }"
                          "QMenu::separator { height: 2px; background: %2; margin: 4px 8px; }")
        .arg(ink, Theme::hairline().name(), Theme::muted().name());
}
} // namespace

ChunkyPicker::ChunkyPicker(int width, QWidget* parent) : QAbstractButton(parent), width_(width)
{
    setFocusPolicy(Qt::TabFocus);
    setFont(Look::font(kFontSize, QFont::Bold));
    // A fixed width gives a Fixed policy; 0 lets the picker expand to fill its layout.
    setSizePolicy(width_ > 0 ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &ChunkyPicker::openMenu);
}

void ChunkyPicker::setEntries(std::vector<Entry> entries, int current)
{
    entries_ = std::move(entries);
    setCurrentIndex(current);
    // The widest title may have changed, so the layout is asked for a new size hint.
    updateGeometry();
}

void ChunkyPicker::setCurrentIndex(int index)
{
    // Out-of-range indices and dividers fall to -1. For example, index 5 of three entries, or a
    // divider's index, leaves the face without a title.
    current_ = index >= 0 && index < int(entries_.size()) && !entries_[size_t(index)].divider ? index : -1;
    // The accessible description follows the chosen title and is empty when nothing is chosen.
    setAccessibleDescription(currentTitle());
    update();
}

QString ChunkyPicker::currentTitle() const { return current_ < 0 ? QString() : entries_[size_t(current_)].title; }

QSize ChunkyPicker::sizeHint() const
{
    const QFontMetricsF fm(font());
    qreal widest = 0;
    for (const Entry& e : entries_)
        widest = std::max(widest, fm.horizontalAdvance(e.title));
    // A font height of 15.2 gives 16 + 10 + 2 = 28.
    const int h = int(std::ceil(fm.height())) + 2 * kPadY + kShadow;
    // A fixed picker asks for width_ plus the shadow. Otherwise it asks for the widest title,
    // padding on both sides, the chevron's room and the shadow: a title of 60.4 gives 61 + 20 + 14
    // + 2 = 97.
    const int w = (width_ > 0 ? width_ : int(std::ceil(widest)) + 2 * kPadX + kChevron) + kShadow;
    return {w, h};
}

QSize ChunkyPicker::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // An expanding picker may shrink to 80 wide, with its title elided; a fixed one never goes
    // below its hint.
    return width_ > 0 ? hint : QSize(80, hint.height());
}

void ChunkyPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Look::paintFaded(painter, *this, isEnabled() ? 1.0 : kDisabledOpacity, [this](QPainter& p) {
        // At rest, the face leaves the shadow's room at the right and bottom.
        const QRectF rest(0, 0, width() - kShadow, height() - kShadow);
        // Pressed, the face moves by the shadow onto it, covering it.
        const QRectF face = isDown() ? rest.translated(kShadow, kShadow) : rest;
        Shape::paintShadow(p, rest, kRadius, Theme::ink(), kShadow);
        Shape::paintFill(p, face, kRadius, Qt::white);
        Shape::paintBorder(p, face, kRadius, Theme::ink(), hasFocus() ? kBorder + 1 : kBorder);

        // The title keeps clear of the padding and the chevron's room, and is elided to the width
        // left.
        const QRectF text = face.adjusted(kPadX, 0, -kPadX - kChevron, 0);
        p.setPen(Theme::ink());
        p.setFont(font());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(font()).elidedText(currentTitle(), Qt::ElideRight, text.width()));

        // Two small chevrons, up and down: the sign of a pop-up.
        const qreal cx = face.right() - kPadX - kChevron / 2.0 + 2;
        const qreal cy = face.center().y();
        // Each chevron is 7 wide and 3.5 tall. The upper one runs from cy-1.5 up to cy-5, the
        // lower one mirrors it below, leaving 3 between them.
        QPainterPath chevrons;
        chevrons.moveTo(cx - 3.5, cy - 1.5);
        chevrons.lineTo(cx, cy - 5);
        chevrons.lineTo(cx + 3.5, cy - 1.5);
        chevrons.moveTo(cx - 3.5, cy + 1.5);
        chevrons.lineTo(cx, cy + 5);
        chevrons.lineTo(cx + 3.5, cy + 1.5);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::ink(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(chevrons);
    });
}

void ChunkyPicker::openMenu()
{
    // A menu left open from an earlier click is closed first. Delete-on-close then removes it, and
    // the QPointer turns null.
    if (menu_)
        menu_->close();
    auto* menu = new QMenu(this);
    // Each menu lives only while it is open, so menu() returns null once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(Look::font(13));
    menu->setPalette(Look::palette());
    menu->setStyleSheet(menuStyle());
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].divider) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entries_[i].title);
        action->setCheckable(true);
        // Only the current entry is checked. The check state never needs keeping, because the menu
        // is rebuilt on every click.
        action->setChecked(int(i) == current_);
        // The index is captured by value. Choosing an item sets it and emits activated, even when
        // it was already chosen.
        connect(action, &QAction::triggered, this, [this, i] {
            setCurrentIndex(int(i));
            emit activated(int(i));
        });
    }
    menu_ = menu;
    menu->setMinimumWidth(width());
    // The menu opens below the picker's lower-left corner and is at least as wide as the picker.
    menu->popup(mapToGlobal(QPoint(0, height())));
}

} // namespace zumbly

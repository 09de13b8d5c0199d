/*
 * Draws the window's left column and keeps its page rows in step with the model's route. Each
 * SidebarRow is a painted button whose widget is kShadow larger than its visible row, so hit
 * testing, size hint and painting all work on rowRect(). Sidebar adds the header, navigation rows,
 * hairline and Help in a fixed top-to-bottom order. Clicking a navigation row only asks the model
 * for its route; the model's routeChanged signal then reselects the rows, so the selection follows
 * the model and not the click. The header icon is rendered once and shared.
 */
#include "ui/Sidebar.h"

#include "app/AppModel.h"
#include "app/Links.h"
#include "sprites/AssetExporter.h"
#include "sprites/KittenArt.h"
#include "sprites/PetDefinition.h"
#include "ui/look/Look.h"
#include "ui/look/Shape.h"
#include "ui/look/Symbols.h"
#include "ui/look/Theme.h"

#include <QDesktopServices>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace zumbly {

namespace {
// Row metrics in points: the title size, the padding inside the row rectangle, the gap from symbol
// to title, the corner radius, the selected border width and the visual gap between rows.
constexpr qreal kRowText = 13;
constexpr int kPadX = 12;
constexpr int kPadY = 8;
constexpr qreal kLabelGap = 8;
constexpr qreal kRadius = 9;
constexpr qreal kBorder = 2;
constexpr int kSpacing = 8;
} // namespace

SidebarRow::SidebarRow(const QString& title, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol)
{
    setText(title);
    setFont(Look::font(kRowText, QFont::Bold));
    // Tab focus only, so a mouse click on a row does not take the keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarRow::setSelected(bool selected)
{
    // routeChanged() calls this on every row for each route change, so an unchanged state skips
    // the repaint.
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

// The visible row leaves the shadow's room free. For example, a 190 x 35 widget has a 187 x 32
// row.
QRect SidebarRow::rowRect() const { return QRect(0, 0, width() - kShadow, height() - kShadow); }

QSize SidebarRow::sizeHint() const
{
    const QFontMetricsF fm(font());
    const qreal w = Symbols::width(kRowText) + kLabelGap + fm.horizontalAdvance(text());
    const qreal h = std::max<qreal>(fm.height(), Symbols::width(kRowText));
    // This is the content plus padding on both sides plus the shadow room. For example, with a
    // symbol width of 16 and a title advance of 60, w = 16 + 8 + 60 = 84, so the hint is 84 + 24 +
    // 3 = 111 wide.
    return QSize(static_cast<int>(std::ceil(w)) + 2 * kPadX + kShadow, static_cast<int>(std::ceil(h)) + 2 * kPadY + kShadow);
}

// Clicks on the shadow strip at the right and bottom do not count as presses.
bool SidebarRow::hitButton(const QPoint& pos) const { return rowRect().contains(pos); }

void SidebarRow::focusInEvent(QFocusEvent* event)
{
    // This records whether Look::isKeyboardFocus reports a keyboard focus change. The focus ring
    // in paintEvent is drawn only in that case.
    keyboardFocus_ = Look::isKeyboardFocus(event);
    QAbstractButton::focusInEvent(event);
}

void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF row = rowRect();
    // Only the selected row gets a shadow, fill and border; other rows show just symbol and title
    // on the sidebar background. The shadow is drawn first so the fill covers its overlap, and the
    // border is drawn last so it sits on top.
    if (selected_) {
        Shape::paintShadow(p, row, kRadius, Theme::ink(), kShadow);
        Shape::paintFill(p, row, kRadius, Accent::of(this));
        Shape::paintBorder(p, row, kRadius, Theme::ink(), kBorder);
    }
    const qreal symbol = Symbols::width(kRowText);
    // The symbol takes a box of its own width at the left of the padded area, and the title starts
    // after that box and kLabelGap.
    const QRectF label = row.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    Symbols::draw(p, QRectF(label.x(), label.y(), symbol, label.height()), symbol_, kRowText, Theme::ink());
    p.setFont(font());
    p.setPen(Theme::ink());
    p.drawText(label.adjusted(symbol + kLabelGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus() && keyboardFocus_)
        Look::paintFocusRing(p, row, kRadius);
}

const QPixmap& Sidebar::icon()
{
    // As a function-local static, the pixmap is rendered on the first call only; C++ makes that
    // initialisation happen once even across threads.
    static const QPixmap pixmap = [] {
        QPixmap pm = QPixmap::fromImage(AssetExporter::renderIcon(128, KittenArt::makePet()->baseImage()));
        pm.setDevicePixelRatio(2); // 128 pixels for 64 points
        return pm;
    }();
    return pixmap;
}

namespace {

// The header's icon at 40 x 40 points, scaled smoothly (it is the app icon,
// not pixel art).
class IconView final : public QWidget {
public:
    IconView() { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), Sidebar::icon());
    }
};

// The hairline between the page rows and Help: 1.5 points with 4 above and below.
class Hairline final : public QWidget {
public:
    Hairline() { setFixedHeight(10); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The line is 1.5 tall at y = 4 inside the widget's height of 10. It stops kShadow short
        // of the right edge so it ends where the rows' visible rectangles end.
        p.fillRect(QRectF(0, 4, width() - SidebarRow::kShadow, 1.5), Theme::hairline());
    }
};

} // namespace

Sidebar::Sidebar(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    // Rows carry their shadow's room at the right and bottom; the margins
    // and spacings lose it again.
    column->setContentsMargins(16, 0, 16 - SidebarRow::kShadow, 18 - SidebarRow::kShadow);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 40, 0, 18);
    header->setSpacing(10);
    header->addWidget(new IconView);
    header->addWidget(Look::label(QStringLiteral("Zumbly"), 21, QFont::ExtraBold, Theme::ink()));
    header->addStretch(1);
    column->addLayout(header);

    const auto addRow = [&](const QString& title, const QString& symbol) {
        auto* row = new SidebarRow(title, symbol);
        column->addWidget(row);
        return row;
    };
    const auto navRow = [&](const QString& title, const QString& symbol, Route route) {
        SidebarRow* row = addRow(title, symbol);
        rows_.emplace_back(route, row);
        connect(row, &QAbstractButton::clicked, this, [this, route] { model_.setRoute(route); });
    };
    // 8 - 3 = 5: added to the 3-point shadow room below the row above, this gives the visual
    // 8-point gap.
    const int between = kSpacing - SidebarRow::kShadow;
    navRow(QStringLiteral("My Pets"), QStringLiteral("pawprint.fill"), Route::myPets);
    column->addSpacing(between);
    navRow(QStringLiteral("Create Pet"), QStringLiteral("wand.and.stars"), Route::create);
    column->addSpacing(between);
    // The stretch takes all free height, pushing the hairline, Help and Settings to the bottom.
    column->addStretch(1);
    column->addSpacing(kSpacing);
    column->addWidget(new Hairline);
    column->addSpacing(kSpacing);
    // Help is not in rows_, so it is never selected and row() never returns it; its click opens a
    // link instead of changing the route.
    help_ = addRow(QStringLiteral("Help"), QStringLiteral("questionmark.circle.fill"));
    connect(help_, &QAbstractButton::clicked, this, [] { QDesktopServices::openUrl(Links::help()); });
    column->addSpacing(between);
    navRow(QStringLiteral("Settings"), QStringLiteral("gearshape.fill"), Route::settings);

    connect(&model_, &AppModel::routeChanged, this, &Sidebar::routeChanged);
    // Selects the row of the model's starting route before any change arrives.
    routeChanged();
}

SidebarRow* Sidebar::row(Route route) const
{
    // Linear search over the navigation rows; it returns nullptr for a route that has no row.
    for (const auto& [r, row] : rows_)
        if (r == route)
            return row;
    return nullptr;
}

void Sidebar::routeChanged()
{
    for (const auto& [route, row] : rows_)
        row->setSelected(route == model_.route());
}

void Sidebar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::sidebar());
}

} // namespace zumbly

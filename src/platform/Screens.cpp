/*
 * Keeps the settled screen arrangement and converts between Qt's y-down coordinates and y-up
 * points about the primary's bottom edge. shared() gives the installed Screens or a static
 * SystemScreens. SystemScreens reads Qt lazily and replaces its copy only in settle();
 * FixedScreens takes `next` there. ScreenChange compares two layouts to shift old y values and
 * tell whether a point's screen survived.
 */
#include "platform/Screens.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace zumbly {

namespace {
SystemScreens g_system;
Screens* g_screens = nullptr;

// Between y-down and y-up about a bottom edge; its own inverse.
QRectF flipped(const QRectF& r, double bottom) { return {r.x(), bottom - (r.y() + r.height()), r.width(), r.height()}; }
} // namespace

Screens& Screens::shared() { return g_screens ? *g_screens : g_system; }
void Screens::setShared(Screens* screens) { g_screens = screens; }

double ScreenLayout::primaryBottom() const
{
    // Without a valid primary the origin is 0, so an empty layout still converts.
    if (primary < 0 || primary >= screens.size())
        return 0.0;
    const QRectF& g = screens.at(primary).geometry;
    // A primary at y 0 with height 1080 gives 1080; a Qt rectangle at y 100, height 200, then lies
    // at y-up y 780.
    return g.y() + g.height();
}

ScreenInfo ScreenLayout::info(int i) const
{
    const double bottom = primaryBottom();
    const Screen& s = screens.at(i);
    return {flipped(s.geometry, bottom), flipped(s.available, bottom), s.scale};
}

int ScreenLayout::indexAt(QPointF p) const
{
    int best = -1;
    double bestD2 = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRectF f = info(i).frame;
        const double minX = f.x(), maxX = f.x() + f.width(), minY = f.y(), maxY = f.y() + f.height();
        if (p.x() >= minX && p.x() < maxX && p.y() >= minY && p.y() < maxY)
            return i;
        // Zero along an axis where p is within the edges: p at x -10 against a frame spanning 0 to
        // 1920 gives dx 10.
        const double dx = std::max({0.0, minX - p.x(), p.x() - maxX});
        const double dy = std::max({0.0, minY - p.y(), p.y() - maxY});
        const double d2 = dx * dx + dy * dy;
        // The strict comparison keeps the earliest screen on a tie.
        if (best < 0 || d2 < bestD2) {
            best = i;
            bestD2 = d2;
        }
    }
    return best;
}

const ScreenLayout& SystemScreens::layout() const
{
    // Read on first use: the object exists before the application does. An
    // empty reading is not kept, so the first real one is.
    if (layout_.screens.isEmpty())
        layout_ = read();
    return layout_;
}

ScreenLayout SystemScreens::settle()
{
    // layout() first, so a copy never read is filled before it is returned as the old arrangement.
    ScreenLayout before = layout();
    layout_ = read();
    return before;
}

ScreenLayout SystemScreens::read()
{
    ScreenLayout l;
    if (!qGuiApp)
        return l;
    const QList<QScreen*> list = QGuiApplication::screens();
    for (const QScreen* s : list)
        l.screens.push_back({QRectF(s->geometry()), QRectF(s->availableGeometry()), s->devicePixelRatio()});
    // indexOf gives -1 when the primary is not listed; that becomes screen 0.
    if (!list.isEmpty())
        l.primary = std::max(0, static_cast<int>(list.indexOf(QGuiApplication::primaryScreen())));
    return l;
}

FixedScreens::FixedScreens(const QVector<ScreenInfo>& list)
{
    // Flipping about the first screen's height puts its Qt top at y 0, so it becomes primary with
    // a y-up frame at 0.
    const double bottom = list.isEmpty() ? 0.0 : list.first().frame.height();
    for (const ScreenInfo& s : list)
        current.screens.push_back({flipped(s.frame, bottom), flipped(s.visibleFrame, bottom), s.scale});
    current.primary = list.isEmpty() ? -1 : 0;
}

ScreenLayout FixedScreens::settle()
{
    ScreenLayout before = current;
    if (next) {
        current = std::move(*next);
        next.reset();
    }
    return before;
}

ScreenChange::ScreenChange(ScreenLayout before, ScreenLayout after)
    : before_(std::move(before)), after_(std::move(after)),
      shift_(after_.primaryBottom() - before_.primaryBottom())
{
}

bool ScreenChange::keepsScreenAt(QPointF old) const
{
    const int was = before_.indexAt(old);
    const int is = after_.indexAt(carry(old));
    // Geometry, available area and scale must all match, so a resized or rescaled screen counts as
    // gone.
    return was >= 0 && is >= 0 && before_.screens.at(was) == after_.screens.at(is);
}

} // namespace zumbly

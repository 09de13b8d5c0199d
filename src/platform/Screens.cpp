#include "platform/Screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace zumbly {

namespace {
SystemScreens g_system;
Screens* g_screens = nullptr;
} // namespace

Screens& Screens::shared() { return g_screens ? *g_screens : g_system; }
void Screens::setShared(Screens* screens) { g_screens = screens; }

int SystemScreens::count() const { return static_cast<int>(QGuiApplication::screens().size()); }

ScreenInfo SystemScreens::at(int index) const
{
    const QScreen* s = QGuiApplication::screens().at(index);
    // QRect::bottom() is one short of the edge: use y + height throughout.
    return {rectFromQt(QRectF(s->geometry())), rectFromQt(QRectF(s->availableGeometry())), s->devicePixelRatio()};
}

int SystemScreens::mainIndex() const
{
    const auto list = QGuiApplication::screens();
    if (list.isEmpty())
        return -1;
    const int i = static_cast<int>(list.indexOf(QGuiApplication::primaryScreen()));
    return i < 0 ? 0 : i;
}

double SystemScreens::primaryBottom() const
{
    const QScreen* p = QGuiApplication::primaryScreen();
    if (!p)
        return 0.0;
    const QRect g = p->geometry();
    return g.y() + g.height();
}

} // namespace zumbly

/*
 * Holds an optional process-wide colour list; until one of two or more colours is set, colors()
 * answers the palette highlight twice, read anew on each call.
 */
#include "kit/BrandStore.h"

#include <QGuiApplication>
#include <QPalette>

#include <optional>

namespace quorix {

namespace {
std::optional<QList<QColor>> g_colors;
}

QList<QColor> BrandStore::colors()
{
    if (g_colors)
        return *g_colors;
    const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    return {accent, accent};
}

void BrandStore::setColors(const QList<QColor>& colors)
{
    if (colors.size() >= 2)
        g_colors = colors;
}

} // namespace quorix

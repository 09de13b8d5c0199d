/*
 * Styles a button with a stylesheet whose normal and pressed backgrounds are diagonal gradients
 * through the brand colours.
 */
#include "kit/BrandButtonStyle.h"

#include "kit/BrandStore.h"

#include <QAbstractButton>
#include <QStringList>

namespace quorix {

namespace {

QString gradient(const QList<QColor>& colors, int alpha)
{
    QStringList stops;
    for (qsizetype i = 0; i < colors.size(); ++i) {
        const QColor c = colors[i];
        // Stops are evenly spaced: three colours give 0, 0.5 and 1. BrandStore always returns at
        // least two colours, so the divisor is never zero.
        stops << QStringLiteral("stop:%1 rgba(%2, %3, %4, %5)")
                     .arg(static_cast<double>(i) / static_cast<double>(colors.size() - 1))
                     .arg(c.red())
                     .arg(c.green())
                     .arg(c.blue())
                     .arg(alpha);
    }
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, %1)").arg(stops.join(QStringLiteral(", ")));
}

} // namespace

void BrandButtonStyle::apply(QAbstractButton* button)
{
    const QList<QColor> colors = BrandStore::colors();
    button->setFixedHeight(32);
    // The pressed state uses the same gradient at alpha 217 of 255, so it is slightly translucent.
    button->setStyleSheet(QStringLiteral("QAbstractButton { color: white; font-size: 13pt; font-weight: 600;"
                                         " padding: 0 16px; border: none; border-radius: 9px; background: %1; }"
                                         " QAbstractButton:pressed { background: %2; }")
                              .arg(gradient(colors, 255), gradient(colors, 217)));
}

} // namespace quorix

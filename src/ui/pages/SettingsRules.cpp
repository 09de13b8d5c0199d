/*
 * Pure rules that turn stored settings into what the settings page shows: percent labels, size and
 * volume clamped to their ranges with defaults for non-finite values, size steps, and the
 * nap-delay choices with their lookup and titles.
 */
#include "ui/pages/SettingsRules.h"

#include "store/Settings.h"

#include <algorithm>
#include <cmath>

namespace zumbly::SettingsRules {

QString percentText(double percent)
{
    // Within what the page can show; far beyond any value it shows.
    const double whole = std::trunc(std::clamp(percent, -1e15, 1e15));
    return QString::number(static_cast<qint64>(whole)) + QLatin1Char('%');
}

double shownSize(double stored)
{
    if (!std::isfinite(stored))
        return Settings::kDefaultSizePercent;
    return std::clamp(stored, Settings::kMinUsableSizePercent, Settings::kMaxUsableSizePercent);
}

double steppedSize(double shown, int direction)
{
    // Each step moves kSizeStep and stops at the bound rather than passing it.
    return direction < 0 ? std::max(shown - kSizeStep, kMinSizePercent) : std::min(shown + kSizeStep, kMaxSizePercent);
}

double shownVolume(double stored)
{
    return std::isfinite(stored) ? std::clamp(stored, 0.0, 1.0) : Settings::kDefaultVolume;
}

const std::array<NapChoice, 4>& napChoices()
{
    static const std::array<NapChoice, 4> choices = {{
        {QStringLiteral("After 1 minute"), 1},
        {QStringLiteral("After 5 minutes"), 5},
        {QStringLiteral("After 15 minutes"), 15},
        {QStringLiteral("Never"), 0},
    }};
    return choices;
}

int napIndex(double minutes)
{
    const auto& choices = napChoices();
    // Zero or less means never napping, the last choice.
    if (minutes <= 0)
        return int(choices.size()) - 1;
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].minutes == minutes)
            return int(i);
    // −1 for any other value, such as 10 minutes.
    return -1;
}

QString napTitle(double minutes)
{
    // Up to six significant digits: 2.5 gives "After 2.5 minutes" and 30 gives "After 30 minutes".
    return QStringLiteral("After %1 minutes").arg(QString::number(minutes, 'g', 6));
}

} // namespace zumbly::SettingsRules

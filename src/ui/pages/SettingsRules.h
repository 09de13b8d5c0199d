#pragma once
// What the settings page shows for stored values and what its controls
// store, apart from any widget.
#include <QString>

#include <array>

namespace zumbly::SettingsRules {

inline constexpr double kMinSizePercent = 50;
inline constexpr double kMaxSizePercent = 200;
inline constexpr double kSizeStep = 10;

// The whole-number part followed by "%": 105.7 shows 105%, -0.4 shows 0%.
QString percentText(double percent);

// The size the stepper shows and steps from: the stored size as the pets
// use it. Inside the range pets can take that is the stored value itself
// (300 shows 300%); an absurd one (1e308) shows what the pets are drawn at
// instead of hundreds of digits, and minus can move it.
double shownSize(double stored);
// After a press of minus (direction < 0) or plus: 10 down to no less than
// 50, or 10 up to no more than 200.
double steppedSize(double shown, int direction);

// The volume the slider and its caption show: the stored value held to
// 0...1, which is also how loud sounds play.
double shownVolume(double stored);

// The nap picker's entries, in order.
struct NapChoice {
    QString title;
    double minutes;
};
const std::array<NapChoice, 4>& napChoices();
// The entry a stored value selects: an exact match, and "Never" for any
// value at or below 0 (pets never nap then); -1 for none.
int napIndex(double minutes);
// The title for a stored value that matches no entry ("After 7 minutes").
QString napTitle(double minutes);

} // namespace zumbly::SettingsRules

#pragma once
// The nine moments at which a pet can speak and play a sound. The raw values
// name the per-event settings keys ("msg.<raw>", "snd.<raw>").
#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

namespace zumbly {

class PetEvent {
public:
    enum Value { hi, happy, pickup, drop, cry, wake, charging, full, batteryLow };

    constexpr PetEvent(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // Only one of the nine raw values makes an event.
    static std::optional<PetEvent> fromRawValue(const QString& raw);
    // In case order.
    static const std::array<PetEvent, 9>& allCases();

    QString rawValue() const;
    QString id() const { return rawValue(); }
    // The settings page's row texts.
    QString title() const;
    QString subtitle() const;
    // "{pct}" in the battery messages stands for the battery percentage.
    QString defaultMessage() const;
    // A sound value ("system:<name>").
    QString defaultSound() const;

private:
    Value value_;
};

inline size_t qHash(PetEvent event, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(static_cast<PetEvent::Value>(event)), seed);
}

} // namespace zumbly

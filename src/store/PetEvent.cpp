/*
 * Holds the nine events' fixed texts in one table and answers every PetEvent accessor by looking
 * up the event's row in it. The table is indexed by the enum's numeric value, so its order must
 * match the Value enum exactly.
 */
#include "store/PetEvent.h"

namespace zumbly {

namespace {

// One event's texts: the raw key and sound name are ASCII and read as Latin-1, while the title,
// subtitle and message are read as UTF-8.
struct Row {
    const char* raw;
    const char* title;
    const char* subtitle;
    const char* message; // UTF-8
    const char* sound;
};

// In case order.
constexpr Row kRows[] = {
    {"hi", "Hi", "When you click it", "Hey \U0001F44B", "Pop"},
    {"happy", "Happy", "When you rub the cursor on it", "Purrr~ \u2764\uFE0E", "Purr"},
    {"pickup", "Picked up", "While you drag it", "Put me down! \U0001F620", "Tink"},
    {"drop", "Drop", "When it lands at the bottom", "", "Bottle"},
    {"cry", "Cry", "After a long fall", "Ow! That hurt \U0001F62D", "Funk"},
    {"wake", "Wake up", "When you come back to your computer", "You're back!", "Glass"},
    {"charging", "Charging", "When you plug in", "Charging {pct}% \U0001F50C", "Morse"},
    {"full", "Fully charged", "When it hits 100%", "All charged up! \u26A1\uFE0F", "Hero"},
    {"batteryLow", "Battery low", "At 20% and 10%", "Battery at {pct}% \U0001FAAB", "Sosumi"},
};

// Looks up by the enum's position, so hi maps to row 0 and batteryLow to row 8. Adding an event
// needs a row at the same place.
const Row& row(PetEvent event) { return kRows[static_cast<int>(static_cast<PetEvent::Value>(event))]; }

} // namespace

std::optional<PetEvent> PetEvent::fromRawValue(const QString& raw)
{
    // Linear scan with an exact, case-sensitive compare, so "Hi" or " hi" gives nothing.
    for (PetEvent event : allCases()) {
        if (raw == QLatin1String(row(event).raw))
            return event;
    }
    return std::nullopt;
}

const std::array<PetEvent, 9>& PetEvent::allCases()
{
    static const std::array<PetEvent, 9> all = {hi, happy, pickup, drop, cry, wake, charging, full, batteryLow};
    return all;
}

QString PetEvent::rawValue() const { return QString::fromLatin1(row(*this).raw); }
QString PetEvent::title() const { return QString::fromUtf8(row(*this).title); }
QString PetEvent::subtitle() const { return QString::fromUtf8(row(*this).subtitle); }
QString PetEvent::defaultMessage() const { return QString::fromUtf8(row(*this).message); }
// The stored name gets the "system:" prefix, so "Pop" becomes "system:Pop".
QString PetEvent::defaultSound() const { return QStringLiteral("system:") + QString::fromLatin1(row(*this).sound); }

} // namespace zumbly

#pragma once
// The internal battery as the kernel reports it under /sys/class/power_supply.
#include <QString>

#include <optional>

namespace zumbly {

struct BatteryReading {
    int level = 0;         // percent of full charge; not limited to 100
    bool charging = false; // on external power (also when full and not charging)
    bool operator==(const BatteryReading&) const = default;
};

class PowerSupply {
public:
    static QString defaultRoot() { return QStringLiteral("/sys/class/power_supply"); }

    // The first battery by entry name whose scope is not a device (mice and
    // headsets report their own batteries); none when there is no battery.
    static std::optional<BatteryReading> read(const QString& root = defaultRoot());
};

} // namespace zumbly

#pragma once
// Turns successive battery readings into the moments a pet announces:
// plugged in, low at 20 % and again at 10 %, full while on power. Each
// announcement happens once; nothing of this is kept between launches.
#include "platform/PowerSupply.h"

#include <QString>

#include <optional>
#include <vector>

namespace zumbly {

class BatteryWatch {
public:
    enum class Moment { charging, full, batteryLow };

    // The moments to announce for this reading, in order. A low warning or
    // the full announcement is used up here even when no pet is out to say it.
    std::vector<Moment> update(const BatteryReading& reading);

    // The message with every "{pct}" replaced by the level.
    static QString fill(QString message, int level);

    int batteryWarnedAt = 101;        // threshold of the last low warning; 101 when none
    std::optional<bool> wasCharging;  // charging flag of the previous reading
    bool announcedFull = false;       // full was announced since the last time on battery
};

} // namespace zumbly

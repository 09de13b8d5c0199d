/*
 * Compares each reading with the state the previous readings left in three fields.
 */
#include "app/BatteryWatch.h"

namespace zumbly {

std::vector<BatteryWatch::Moment> BatteryWatch::update(const BatteryReading& reading)
{
    std::vector<Moment> out;
    if (!reading.charging) {
        announcedFull = false;
        // Level 15 gives 20, level 8 gives 10, above 20 none. A warning needs a lower threshold
        // than the last one, so 15 then 18 warns once.
        const int threshold = reading.level <= 10 ? 10 : reading.level <= 20 ? 20 : 0;
        if (threshold > 0 && batteryWarnedAt > threshold) {
            batteryWarnedAt = threshold;
            out.push_back(Moment::batteryLow);
        }
    } else {
        if (wasCharging == false)
            out.push_back(Moment::charging);
        batteryWarnedAt = 101;
        // A first reading that is already charging and full announces nothing.
        if (reading.level >= 100 && !announcedFull && wasCharging.has_value()) {
            announcedFull = true;
            out.push_back(Moment::full);
        }
    }
    wasCharging = reading.charging;
    return out;
}

QString BatteryWatch::fill(QString message, int level)
{
    return message.replace(QStringLiteral("{pct}"), QString::number(level));
}

} // namespace zumbly

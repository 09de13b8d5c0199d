#pragma once
// The computer's battery, read when asked.
#include "platform/PowerSupply.h"

#include <optional>

namespace zumbly {

class SystemMonitor {
public:
    // None on a computer without a battery.
    static std::optional<BatteryReading> battery();
    // Where the power supplies are listed; tests point it at a fixture tree.
    static void setPowerSupplyRoot(const QString& root);
};

} // namespace zumbly

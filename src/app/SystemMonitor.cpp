/*
 * Reads the battery from a power-supply root kept in one function-local static; an empty root
 * restores the default.
 */
#include "app/SystemMonitor.h"

namespace zumbly {

namespace {
QString& root()
{
    static QString r = PowerSupply::defaultRoot();
    return r;
}
} // namespace

std::optional<BatteryReading> SystemMonitor::battery() { return PowerSupply::read(root()); }

void SystemMonitor::setPowerSupplyRoot(const QString& r) { root() = r.isEmpty() ? PowerSupply::defaultRoot() : r; }

} // namespace zumbly

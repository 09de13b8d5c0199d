/*
 * Checks that PowerSupply::read finds the computer's battery level, and whether the computer is on
 * power, in a folder laid out like the kernel's power_supply class: one subfolder per entry and
 * one file per attribute. Each case is written by writeTree into a fresh folder and read back from
 * there. An expected std::nullopt means the reader must give no reading at all. The cases fix the
 * rules: which entry counts as the computer's battery, which source decides charging, how the
 * percentage is found, and what happens when values are missing or will not parse.
 */
#include "platform/PowerSupply.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <string>

using zumbly::BatteryReading;
using zumbly::PowerSupply;

namespace {

// entry -> attribute -> value
using Tree = std::map<std::string, std::map<std::string, std::string>>;

// Writes the tree under a new folder inside the test's private root and returns that folder, ready
// to pass to PowerSupply::read.
QString writeTree(const Tree& tree)
{
    // The counter gives every call its own folder, so one case never reads files left behind by
    // another.
    static int n = 0;
    const QString root = zumbly::testing::testRoot() + QStringLiteral("/sysfs%1").arg(++n);
    QDir().mkpath(root);
    for (const auto& [entry, attrs] : tree) {
        const QString dir = root + "/" + QString::fromStdString(entry);
        QDir().mkpath(dir);
        for (const auto& [name, value] : attrs) {
            QFile f(dir + "/" + QString::fromStdString(name));
            f.open(QIODevice::WriteOnly);
            // Each value ends in a newline, so the reader has to trim before it parses.
            f.write(QByteArray::fromStdString(value + "\n"));
        }
    }
    return root;
}

struct Case {
    const char* what;
    Tree tree;
    std::optional<BatteryReading> expected;
};

// A laptop on battery: the mains supply is offline and the system-scoped battery reads 57, so the
// expected reading is {57, false}.
const Tree kLaptop = {
    {"AC", {{"type", "Mains"}, {"online", "0"}}},
    {"BAT0", {{"type", "Battery"}, {"scope", "System"}, {"capacity", "57"}, {"status", "Discharging"}}},
};

// The first field is the level and the second is whether the computer is on power. A device-scoped
// battery is skipped. An online Mains or USB entry means charging, and an offline one decides
// against it whatever the status says. With no such entry, "Full" or "Not charging" counts as on
// power. Counters are used when there is no usable capacity. For example, charge 3000 of 4000 is
// 3000 * 100 / 4000 = 75, and energy 49999999999 of 100000000000 truncates to 49.
const Case kCases[] = {
        Case{"no supplies at all", {}, std::nullopt},
        Case{"mains only (a desktop)", {{"AC", {{"type", "Mains"}, {"online", "1"}}}}, std::nullopt},
        Case{"laptop on battery", kLaptop, BatteryReading{57, false}},
        Case{"mains online means charging whatever the status",
             {{"AC", {{"type", "Mains"}, {"online", "1"}}},
              {"BAT0", {{"type", "Battery"}, {"capacity", "80"}, {"status", "Discharging"}}}},
             BatteryReading{80, true}},
        Case{"USB-C supply online",
             {{"ucsi-source-psy-USBC000:001", {{"type", "USB"}, {"online", "1"}}},
              {"BAT1", {{"type", "Battery"}, {"capacity", "33"}, {"status", "Charging"}}}},
             BatteryReading{33, true}},
        Case{"an offline mains supply decides over a full battery",
             {{"AC", {{"type", "Mains"}, {"online", "0"}}},
              {"BAT0", {{"type", "Battery"}, {"capacity", "100"}, {"status", "Full"}}}},
             BatteryReading{100, false}},
        Case{"an offline USB supply decides over a battery held at a threshold",
             {{"ucsi-source-psy-USBC000:001", {{"type", "USB"}, {"online", "0"}}},
              {"BAT0", {{"type", "Battery"}, {"capacity", "15"}, {"status", "Not charging"}}}},
             BatteryReading{15, false}},
        Case{"no mains entry: status tells", {{"BAT0", {{"type", "Battery"}, {"capacity", "100"}, {"status", "Full"}}}},
             BatteryReading{100, true}},
        Case{"held at a charge threshold counts as on power",
             {{"BAT0", {{"type", "Battery"}, {"capacity", "80"}, {"status", "Not charging"}}}}, BatteryReading{80, true}},
        Case{"a mouse's battery is not the computer's",
             {{"hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "5"}}}}, std::nullopt},
        Case{"device battery listed first is skipped",
             {{"BAT0", {{"type", "Battery"}, {"capacity", "64"}, {"status", "Discharging"}}},
              {"AAA_mouse", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "5"}}}},
             BatteryReading{64, false}},
        Case{"first battery by name wins",
             {{"BAT1", {{"type", "Battery"}, {"capacity", "10"}}}, {"BAT0", {{"type", "Battery"}, {"capacity", "90"}}}},
             BatteryReading{90, false}},
        // 5e10 would overflow 32 bits before the division.
        Case{"energy counters in 64 bits, truncated",
             {{"BAT0", {{"type", "Battery"}, {"energy_now", "49999999999"}, {"energy_full", "100000000000"}}}},
             BatteryReading{49, false}},
        Case{"charge counters when there is no energy",
             {{"BAT0", {{"type", "Battery"}, {"charge_now", "3000"}, {"charge_full", "4000"}}}}, BatteryReading{75, false}},
        Case{"a zero full charge does not divide by zero",
             {{"BAT0", {{"type", "Battery"}, {"charge_now", "3"}, {"charge_full", "0"}}}}, BatteryReading{300, false}},
        Case{"no level at all reads as 0", {{"BAT0", {{"type", "Battery"}, {"status", "Discharging"}}}},
             BatteryReading{0, false}},
        // The kernel says "unknown" when the gauge has no answer: that is no
        // reading, not an empty battery.
        Case{"a capacity that does not parse", {{"BAT0", {{"type", "Battery"}, {"capacity", "unknown"}}}}, std::nullopt},
        Case{"counters that do not parse",
             {{"BAT0", {{"type", "Battery"}, {"energy_now", "unknown"}, {"energy_full", "5000"}}}}, std::nullopt},
        Case{"counters stand in for a capacity that does not parse",
             {{"BAT0", {{"type", "Battery"}, {"capacity", "unknown"}, {"charge_now", "1"}, {"charge_full", "4"}}}},
             BatteryReading{25, false}},
        Case{"above 100 is kept", {{"BAT0", {{"type", "Battery"}, {"capacity", "103"}, {"status", "Full"}}}},
             BatteryReading{103, true}},
};

// Every case gets its own folder, and the case's text names any failure.
TEST(PowerSupply, ReadsTheComputersBattery)
{
    for (const Case& c : kCases)
        EXPECT_EQ(PowerSupply::read(writeTree(c.tree)), c.expected) << c.what;
}

// A root folder that does not exist reads the same as a computer with no battery.
TEST(PowerSupply, MissingRootGivesNoReading)
{
    EXPECT_EQ(PowerSupply::read(zumbly::testing::testRoot() + "/no/such/folder"), std::nullopt);
}

} // namespace

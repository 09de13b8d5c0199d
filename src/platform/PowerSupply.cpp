#include "platform/PowerSupply.h"

#include <QDir>
#include <QFile>

namespace zumbly {

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // sysfs attributes are one short line.
    return QString::fromUtf8(f.read(256)).trimmed();
}

// An attribute that is absent, a number, or something else ("unknown").
struct Attribute {
    bool present = false;
    std::optional<qint64> number;
};

Attribute readAttribute(const QString& path)
{
    if (!QFile::exists(path))
        return {};
    bool ok = false;
    const qint64 v = readText(path).toLongLong(&ok);
    return {true, ok ? std::optional<qint64>(v) : std::nullopt};
}

std::optional<qint64> readNumber(const QString& path) { return readAttribute(path).number; }

// The level from the first source that gives numbers. Without any level
// attribute it is 0; with only attributes that do not parse there is no
// reading at all: "unknown" is not 0 %.
std::optional<int> levelOf(const QString& dir)
{
    const Attribute capacity = readAttribute(dir + "/capacity");
    if (capacity.number)
        return static_cast<int>(*capacity.number);
    bool unparsable = capacity.present;
    for (const char* kind : {"energy", "charge"}) {
        const Attribute now = readAttribute(dir + "/" + kind + "_now");
        const Attribute full = readAttribute(dir + "/" + kind + "_full");
        if (now.number && full.number)
            return static_cast<int>(*now.number * 100 / std::max<qint64>(*full.number, 1));
        unparsable |= (now.present && !now.number) || (full.present && !full.number);
    }
    if (unparsable)
        return std::nullopt;
    return 0;
}

} // namespace

std::optional<BatteryReading> PowerSupply::read(const QString& root)
{
    const QStringList entries = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    QString battery;
    bool supplyListed = false;
    bool online = false;
    for (const QString& name : entries) {
        const QString dir = root + "/" + name;
        const QString type = readText(dir + "/type");
        if (type == QLatin1String("Battery")) {
            if (battery.isEmpty() && readText(dir + "/scope") != QLatin1String("Device"))
                battery = dir;
        } else if (type == QLatin1String("Mains") || type.startsWith(QLatin1String("USB"))) {
            supplyListed = true;
            if (readNumber(dir + "/online").value_or(0) == 1)
                online = true;
        }
    }
    if (battery.isEmpty())
        return std::nullopt;
    const std::optional<int> level = levelOf(battery);
    if (!level)
        return std::nullopt;
    BatteryReading reading;
    reading.level = *level;
    if (supplyListed) {
        // The supply decides: a battery reads "Full" or "Not charging" on
        // battery power too (a full pack just unplugged, a charge threshold).
        reading.charging = online;
    } else {
        // "Not charging" is on power with charging held back (charge thresholds).
        const QString status = readText(battery + "/status");
        reading.charging = status == QLatin1String("Charging") || status == QLatin1String("Full")
            || status == QLatin1String("Not charging");
    }
    return reading;
}

} // namespace zumbly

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

std::optional<qint64> readNumber(const QString& path)
{
    bool ok = false;
    const qint64 v = readText(path).toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

int levelOf(const QString& dir)
{
    if (auto capacity = readNumber(dir + "/capacity"))
        return static_cast<int>(*capacity);
    for (const char* kind : {"energy", "charge"}) {
        const auto now = readNumber(dir + "/" + kind + "_now");
        const auto full = readNumber(dir + "/" + kind + "_full");
        if (now && full)
            return static_cast<int>(*now * 100 / std::max<qint64>(*full, 1));
    }
    return 0;
}

} // namespace

std::optional<BatteryReading> PowerSupply::read(const QString& root)
{
    const QStringList entries = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    QString battery;
    bool online = false;
    for (const QString& name : entries) {
        const QString dir = root + "/" + name;
        const QString type = readText(dir + "/type");
        if (type == QLatin1String("Battery")) {
            if (battery.isEmpty() && readText(dir + "/scope") != QLatin1String("Device"))
                battery = dir;
        } else if (type == QLatin1String("Mains") || type.startsWith(QLatin1String("USB"))) {
            if (readNumber(dir + "/online").value_or(0) == 1)
                online = true;
        }
    }
    if (battery.isEmpty())
        return std::nullopt;
    BatteryReading reading;
    reading.level = levelOf(battery);
    // "Not charging" is on power with charging held back (charge thresholds).
    const QString status = readText(battery + "/status");
    reading.charging = online || status == QLatin1String("Charging") || status == QLatin1String("Full")
        || status == QLatin1String("Not charging");
    return reading;
}

} // namespace zumbly

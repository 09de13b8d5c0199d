/*
 * Reads typed preferences out of a KeyValueStore and applies one set of tolerant read rules, so a
 * missing or wrongly typed value falls back to a default instead of failing. Each getter fetches
 * its raw JSON value, through get() or straight from the store for per-event keys, and passes it
 * through readBool, readDouble, readString or readLooseBool. shared() hands out a process-wide
 * instance, which setShared can replace while an override is set. usableSizePercent and accent add
 * range checks on top of the raw reads.
 */
#include "store/Settings.h"

#include "platform/FileKeyValueStore.h"
#include "platform/UserText.h"
#include "store/TestRun.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace zumbly {

namespace {
// Set by setShared; while non-null it takes precedence over the lazily built instance on every
// call to shared().
Settings* g_override = nullptr;
} // namespace

QString Settings::testRunSuiteName() { return KeyValueStore::appIdentifier() + QStringLiteral(".testrun"); }

Settings& Settings::shared()
{
    // Checked before the static, so a test can install or remove an override at any time, even
    // after the default instance was built.
    if (g_override)
        return *g_override;
    // Built once, on the first call made without an override; the run mode seen then decides the
    // store for the rest of the process, and neither object is deleted here.
    static Settings* settings = [] {
        if (!TestRun::isAutomatic())
            return new Settings(KeyValueStore::standard());
        auto* suite = new FileKeyValueStore(FileKeyValueStore::suitePath(testRunSuiteName()));
        return new Settings(*suite);
    }();
    return *settings;
}

void Settings::setShared(Settings* settings) { g_override = settings; }

// Only exact 0 and 1 numbers convert: 1.0 gives true and 0.0 gives false, but 2.0 or the string
// "true" return def.
bool Settings::readBool(const QJsonValue& v, bool def)
{
    if (v.isBool())
        return v.toBool();
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == 0.0 || d == 1.0)
            return d == 1.0;
    }
    return def;
}

double Settings::readDouble(const QJsonValue& v, double def) { return v.isDouble() ? v.toDouble() : def; }

QString Settings::readString(const QJsonValue& v, const QString& def) { return v.isString() ? v.toString() : def; }

// Accepts more shapes than readBool and has no default: any non-zero number is true (0.5 too), "
// Yes " is true after trimming and lowering, "2" is true, and "0", "no", "abc", arrays, objects
// and missing values are false.
bool Settings::readLooseBool(const QJsonValue& v)
{
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0.0;
    if (v.isString()) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("yes"))
            return true;
        bool ok = false;
        const qlonglong n = s.toLongLong(&ok);
        return ok && n != 0;
    }
    return false;
}

// Example: "  Hi \n\n \nBye" splits into "  Hi ", " " and "Bye"; split skips the empty part, the
// blank part is dropped after trimming, and the result is ["Hi", "Bye"].
QStringList Settings::splitPhrases(const QString& text)
{
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (QString phrase = UserText::trimBlanks(line); !phrase.isEmpty())
            out << phrase;
    }
    return out;
}

bool Settings::roam() const { return readBool(get(Key::roam), true); }
bool Settings::bubbles() const { return readBool(get(Key::bubbles), true); }
bool Settings::soundsOn() const { return readBool(get(Key::sounds), true); }
double Settings::napAfterMinutes() const { return readDouble(get(Key::napAfter), kDefaultNapAfterMinutes); }
double Settings::sizePercent() const { return readDouble(get(Key::sizePercent), kDefaultSizePercent); }
double Settings::volume() const { return readDouble(get(Key::volume), kDefaultVolume); }
bool Settings::hidden() const { return readLooseBool(get(Key::hidden)); }

double Settings::usableSizePercent() const
{
    const double p = sizePercent();
    if (!std::isfinite(p))
        return kDefaultSizePercent;
    // Example: 1000 gives 400, 5 gives 10 and 150 stays 150.
    return std::clamp(p, kMinUsableSizePercent, kMaxUsableSizePercent);
}

QStringList Settings::phrases() const
{
    // An absent or non-string value falls back to the default phrases, joined with line feeds so
    // they pass through the same split; a stored empty string yields an empty list.
    return splitPhrases(readString(get(Key::phrasesText), defaultPhrases().join(QLatin1Char('\n'))));
}

QString Settings::message(PetEvent event) const
{
    // Per-event keys are QStrings built at run time, so the store is queried directly rather than
    // through get(), which takes a fixed key.
    return readString(d_->value(messageKey(event)), event.defaultMessage());
}

QString Settings::sound(PetEvent event) const { return readString(d_->value(soundKey(event)), event.defaultSound()); }

QStringList Settings::activePets() const
{
    const QJsonValue v = get(Key::activePets);
    const QStringList fallback{QStringLiteral("builtin.kitten")};
    if (!v.isArray())
        return fallback;
    QStringList ids;
    // One non-string item discards the whole array in favour of the fallback, while an empty array
    // yields an empty list.
    for (const QJsonValue& item : v.toArray()) {
        if (!item.isString())
            return fallback;
        ids << item.toString();
    }
    return ids;
}

qint64 Settings::accent() const
{
    const QJsonValue v = get(Key::accent);
    if (!v.isDouble())
        return kDefaultAccent;
    // The bound 9.0e15 lies below 2^53, so every whole value that passes converts to qint64
    // without loss; 3.5 or 1e16 returns kDefaultAccent.
    const double d = v.toDouble();
    // Whole numbers only, within what a 64-bit integer holds exactly.
    if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > 9.0e15)
        return kDefaultAccent;
    return static_cast<qint64>(d);
}

// The prefixes keep the message key and the sound key of the same event apart from each other and
// from the fixed keys in Key.
QString Settings::messageKey(PetEvent event) { return QStringLiteral("msg.") + event.rawValue(); }
QString Settings::soundKey(PetEvent event) { return QStringLiteral("snd.") + event.rawValue(); }

const QStringList& Settings::defaultPhrases()
{
    static const QStringList phrases = {
        QString::fromUtf8("Drink some water \U0001F4A7"),
        QStringLiteral("You're doing great!"),
        QStringLiteral("Stretch break?"),
        QStringLiteral("*purr*"),
        QStringLiteral("What are we working on?"),
        QString::fromUtf8("I believe in you \u2728"),
        QStringLiteral("Don't forget to blink!"),
    };
    return phrases;
}

} // namespace zumbly

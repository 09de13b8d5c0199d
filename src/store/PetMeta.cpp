/*
 * Writes a pet record as JSON by hand, so the key order and the escaping stay fixed. Reads it back
 * through QJsonDocument, which accepts any valid object that has the three typed keys. The
 * "created" time is counted from a 2001 reference epoch, and both now() and the stored value use
 * that same count.
 */
#include "store/PetMeta.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cstdio>
#include <cmath>

namespace zumbly {

namespace {

// 2001-01-01 00:00:00 UTC in Unix time.
constexpr double kReferenceEpoch = 978307200.0;

void appendString(QByteArray& out, const QString& s)
{
    out += '"';
    for (const char c : s.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// A NaN or infinite value is written as 0, which keeps the output parseable. 32 bytes hold any
// double in its shortest round-trip form.
void appendNumber(QByteArray& out, double v)
{
    // JSON has no NaN or infinity.
    if (!std::isfinite(v))
        v = 0;
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr; // shortest exact form
    out.append(buf, static_cast<qsizetype>(end - buf));
}

} // namespace

// Takes Unix milliseconds as seconds with fractions, then shifts them onto the record's epoch. For
// example, Unix time 978307260.5 gives 60.5.
double PetMeta::now() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kReferenceEpoch; }

QByteArray PetMeta::encode() const
{
    QByteArray out = "{\"id\":";
    appendString(out, id);
    out += ",\"name\":";
    appendString(out, name);
    out += ",\"created\":";
    appendNumber(out, created);
    out += '}';
    return out;
}

// Returns nothing on a parse error, on a top-level array, or when any key is missing or has the
// wrong JSON type. For example, a "created" written as a string is rejected.
std::optional<PetMeta> PetMeta::decode(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue name = o.value(QLatin1String("name"));
    const QJsonValue created = o.value(QLatin1String("created"));
    if (!id.isString() || !name.isString() || !created.isDouble())
        return std::nullopt;
    return PetMeta{id.toString(), name.toString(), created.toDouble()};
}

} // namespace zumbly

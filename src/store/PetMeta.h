#pragma once
// The record kept in each pet folder's "pet.json".
#include <QByteArray>
#include <QString>

#include <optional>

namespace zumbly {

struct PetMeta {
    QString id;
    QString name;
    // Seconds since 2001-01-01 00:00:00 UTC, fractions included.
    double created = 0;

    // Now, in the same count.
    static double now();

    // One compact JSON object with the keys in the order id, name, created;
    // text beyond ASCII as UTF-8, "/" written as "\/".
    QByteArray encode() const;
    // Any key order, other keys ignored; all three keys are required with
    // their types (strings and a number).
    static std::optional<PetMeta> decode(const QByteArray& json);

    friend bool operator==(const PetMeta&, const PetMeta&) = default;
};

} // namespace zumbly

/*
 * Decodes and encodes the updater's feed JSON. decode requires a top-level object with string
 * "version" and "url", accepts optional string "notes" and "minimumSystemVersion", and accepts an
 * optional "download" object whose "url", "length" and "edSignature" are all required. Any wrong
 * type rejects the whole feed. encode writes the same keys as compact JSON and leaves out the
 * optional fields that are absent.
 */
#include "kit/update/UpdateFeed.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quorix {

namespace {

// Reads a string field; false when the value is present with the wrong type
// (or missing while required).
bool readString(const QJsonObject& object, const QString& key, bool required, std::optional<QString>& out)
{
    const QJsonValue value = object.value(key);
    // A null value counts as absent, so "notes": null decodes as no notes, while a required key
    // set to null fails.
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return !required;
    }
    // A present value of another type, such as "version": 2, rejects the feed instead of being
    // converted.
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool readRequired(const QJsonObject& object, const QString& key, QString& out)
{
    std::optional<QString> value;
    if (!readString(object, key, true, value))
        return false;
    // readString with required set to true succeeds only after setting out, so dereferencing it
    // here is sound.
    out = *value;
    return true;
}

// A JSON integer: a number without a fractional part that fits in 64 bits.
// toInteger answers its default for anything else; two defaults tell them apart.
bool readInteger(const QJsonValue& value, qint64& out)
{
    if (!value.isDouble())
        return false;
    // toInteger returns its default unless the number is whole and fits in 64 bits. 1234 gives
    // 1234 for both defaults and passes, while 12.5 or 1e30 gives 0 and 1 and is rejected. Zero
    // gives 0 both times and passes.
    const qint64 a = value.toInteger(0);
    if (a != value.toInteger(1))
        return false;
    out = a;
    return true;
}

} // namespace

std::optional<UpdateFeed> UpdateFeed::decode(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A parse error and a valid non-object document, such as an array or a bare number, both give
    // none.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();

    UpdateFeed feed;
    if (!readRequired(object, QStringLiteral("version"), feed.version)
        || !readRequired(object, QStringLiteral("url"), feed.url)
        || !readString(object, QStringLiteral("notes"), false, feed.notes)
        || !readString(object, QStringLiteral("minimumSystemVersion"), false, feed.minimumSystemVersion))
        return std::nullopt;

    const QJsonValue download = object.value(QStringLiteral("download"));
    // When the download key is absent or null, feed.download stays empty.
    if (!download.isUndefined() && !download.isNull()) {
        if (!download.isObject())
            return std::nullopt;
        const QJsonObject d = download.toObject();
        Download value;
        if (!readRequired(d, QStringLiteral("url"), value.url)
            || !readInteger(d.value(QStringLiteral("length")), value.length)
            || !readRequired(d, QStringLiteral("edSignature"), value.edSignature))
            return std::nullopt;
        feed.download = value;
    }
    return feed;
}

QByteArray UpdateFeed::encode() const
{
    // The required keys are always written, even when they are empty strings.
    QJsonObject object{{QStringLiteral("version"), version}, {QStringLiteral("url"), url}};
    if (notes)
        object.insert(QStringLiteral("notes"), *notes);
    if (minimumSystemVersion)
        object.insert(QStringLiteral("minimumSystemVersion"), *minimumSystemVersion);
    if (download)
        object.insert(QStringLiteral("download"),
                      QJsonObject{{QStringLiteral("url"), download->url},
                                  {QStringLiteral("length"), download->length},
                                  {QStringLiteral("edSignature"), download->edSignature}});
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace quorix

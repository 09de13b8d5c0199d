#pragma once
// One decoded update feed: the newest version, its download page, optional
// notes and minimum system version, and optionally a signed archive.
#include <QByteArray>
#include <QString>

#include <optional>

namespace quorix {

struct UpdateFeed {
    struct Download {
        QString url;
        qint64 length = 0;
        QString edSignature;
        bool operator==(const Download&) const = default;
    };

    QString version;
    QString url;
    std::optional<QString> notes;
    std::optional<QString> minimumSystemVersion;
    std::optional<Download> download;

    bool operator==(const UpdateFeed&) const = default;

    // None when the text is not a JSON object, a required key is missing or
    // any key has the wrong JSON type. Absent or null optional keys are absent.
    static std::optional<UpdateFeed> decode(const QByteArray& json);
    // The same keys; absent optional fields are left out.
    QByteArray encode() const;
};

} // namespace quorix

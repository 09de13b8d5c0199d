#pragma once
// A key-value suite kept as one JSON object in a file. Every change is
// written at once and atomically, so a crash never leaves half a file.
#include "platform/KeyValueStore.h"

#include <QJsonObject>

namespace zumbly {

class FileKeyValueStore final : public KeyValueStore {
    Q_OBJECT
public:
    // Reads the file now. A file that is not a JSON object is moved aside
    // (to "<path>.corrupt-<time>") and the suite starts empty.
    explicit FileKeyValueStore(const QString& path, QObject* parent = nullptr);

    // $XDG_CONFIG_HOME/Zumbly/<suite>.json
    static QString suitePath(const QString& suite);

    QJsonValue value(const QString& key) const override;
    void setValue(const QString& key, const QJsonValue& value) override;
    QStringList keys() const override;
    void clear() override;

    QString path() const { return path_; }
    // False when the last write failed (the values stay in memory).
    bool lastSaveSucceeded() const { return saved_; }

private:
    void load();
    void save();

    QString path_;
    QJsonObject values_;
    bool saved_ = true;
};

} // namespace zumbly

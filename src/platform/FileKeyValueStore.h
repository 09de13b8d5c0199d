#pragma once
// A key-value suite kept as one JSON object in a file. Every change is
// written at once and atomically, so a crash never leaves half a file.
#include "platform/KeyValueStore.h"

#include <QFileSystemWatcher>
#include <QJsonObject>

#include <ctime>
#include <sys/types.h>

namespace zumbly {

class FileKeyValueStore final : public KeyValueStore {
    Q_OBJECT
public:
    // Reads the file now. A file that is not a JSON object is moved aside
    // (to "<path>.corrupt-<time>") and the suite starts empty. A file that
    // exists but cannot be read is left alone: the suite runs on what it
    // holds in memory and saves nothing until the file can be read again.
    // When another program changes the file, the suite reloads it (on the
    // event loop, and before every save), emitting changed for each key
    // whose value changed.
    explicit FileKeyValueStore(const QString& path, QObject* parent = nullptr);

    // $XDG_CONFIG_HOME/Zumbly/<suite>.json
    static QString suitePath(const QString& suite);

    QJsonValue value(const QString& key) const override;
    void setValue(const QString& key, const QJsonValue& value) override;
    QStringList keys() const override;
    void clear() override;

    QString path() const { return path_; }
    // False when the last write failed or was held back (the values stay in
    // memory).
    bool lastSaveSucceeded() const { return saved_; }

private:
    // What the file on disk is, to tell whether anyone changed it since we
    // last read or wrote it.
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Stamp& o) const;
    };
    Stamp stampNow() const;
    enum class OnCorrupt { MoveAside, Wait };
    // Reads the file again when its stamp differs from the last one seen.
    void refresh(OnCorrupt onCorrupt);
    void replaceValues(const QJsonObject& values);
    void save();
    void watch();

    QString path_;
    QJsonObject values_;
    Stamp seen_;
    bool loaded_ = false;
    bool readable_ = true; // false: the file exists but cannot be read; never write over it
    bool saved_ = true;
    QFileSystemWatcher watcher_;
};

} // namespace zumbly

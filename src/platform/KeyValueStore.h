#pragma once
// The user-defaults store: JSON values by key, with a change signal. Every
// reader asks the store at the moment of use; nothing is cached above it.
#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

namespace zumbly {

class KeyValueStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~KeyValueStore() override = default;

    // Undefined QJsonValue when absent.
    virtual QJsonValue value(const QString& key) const = 0;
    bool contains(const QString& key) const { return !value(key).isUndefined(); }
    // Stores the value (an undefined value removes the key) and emits changed.
    virtual void setValue(const QString& key, const QJsonValue& value) = 0;
    void remove(const QString& key) { setValue(key, QJsonValue(QJsonValue::Undefined)); }
    virtual QStringList keys() const = 0;
    // Removes every key (the whole suite); a file-backed store also deletes
    // its file.
    virtual void clear();

    // The process's standard store: the file suite named after the
    // application's identifier. Tests install another with setStandard;
    // nullptr restores the file suite. The caller keeps ownership.
    static KeyValueStore& standard();
    static void setStandard(KeyValueStore* store);
    // Whether `store` is the standard store, without opening the standard
    // suite's file when nothing has opened it yet.
    static bool isStandard(const KeyValueStore& store);
    // The application's identifier, which names the standard suite.
    static QString appIdentifier();

signals:
    void changed(const QString& key);
};

// Kept in memory only: for tests and throwaway runs.
class MemoryKeyValueStore final : public KeyValueStore {
    Q_OBJECT
public:
    using KeyValueStore::KeyValueStore;
    QJsonValue value(const QString& key) const override { return values_.value(key, QJsonValue(QJsonValue::Undefined)); }
    void setValue(const QString& key, const QJsonValue& value) override
    {
        if (value.isUndefined()) {
            if (values_.remove(key) == 0)
                return;
        } else {
            auto it = values_.find(key);
            if (it != values_.end() && *it == value)
                return;
            values_.insert(key, value);
        }
        emit changed(key);
    }
    QStringList keys() const override { return values_.keys(); }

private:
    QHash<QString, QJsonValue> values_;
};

} // namespace zumbly

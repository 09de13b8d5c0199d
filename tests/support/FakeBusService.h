#pragma once
// Stand-ins for the desktop's D-Bus services (an idle monitor, a tray's
// StatusNotifierWatcher) on the test's own session bus (startSessionBus()):
// objects that answer their methods and properties from a table, under a
// well-known name held on a connection of their own. They may answer late
// (a slow service), and on a thread of their own (for a process that blocks
// on a call to them, as Qt's own tray check does).
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace zumbly::testing {

class FakeBusObject final : public QDBusVirtualObject {
public:
    using Method = std::function<QVariantList(const QDBusMessage&)>;

    // `interfaceXml`: the <interface> element(s) an introspection returns.
    FakeBusObject(QString interface, QString interfaceXml)
        : interface_(std::move(interface)), xml_(std::move(interfaceXml))
    {
    }

    void on(const QString& member, Method method)
    {
        const std::lock_guard lock(mutex_);
        methods_[member] = std::move(method);
    }
    void setProperty(const QString& name, const QVariant& value)
    {
        const std::lock_guard lock(mutex_);
        properties_[name] = value;
    }

    // Replies wait from now on, until releaseReplies() sends them; later
    // ones go at once again.
    void holdReplies()
    {
        const std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void releaseReplies()
    {
        std::vector<std::pair<QDBusConnection, QDBusMessage>> held;
        {
            const std::lock_guard lock(mutex_);
            holding_ = false;
            held.swap(held_);
        }
        for (auto& [connection, reply] : held)
            connection.send(reply);
    }

    QString introspect(const QString&) const override { return xml_; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")
            && message.member() == QLatin1String("Get") && message.arguments().size() == 2) {
            std::unique_lock lock(mutex_);
            const auto it = properties_.find(message.arguments().at(1).toString());
            if (it == properties_.end())
                return false;
            const QVariant value = it->second;
            lock.unlock();
            return reply(message, connection, message.createReply(QVariant::fromValue(QDBusVariant(value))));
        }
        if (message.interface() != interface_ && !message.interface().isEmpty())
            return false;
        std::unique_lock lock(mutex_);
        const auto it = methods_.find(message.member());
        if (it == methods_.end())
            return false;
        const Method method = it->second;
        lock.unlock(); // the method may set properties
        return reply(message, connection, message.createReply(method(message)));
    }

private:
    bool reply(const QDBusMessage& call, const QDBusConnection& connection, const QDBusMessage& reply)
    {
        {
            const std::lock_guard lock(mutex_);
            if (holding_) {
                call.setDelayedReply(true);
                held_.emplace_back(connection, reply);
                return true;
            }
        }
        return connection.send(reply);
    }

    QString interface_;
    QString xml_;
    std::mutex mutex_;
    std::map<QString, Method> methods_;
    std::map<QString, QVariant> properties_;
    bool holding_ = false;
    std::vector<std::pair<QDBusConnection, QDBusMessage>> held_;
};

class FakeBusService {
public:
    explicit FakeBusService(QString name)
        : name_(std::move(name)),
          connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake ") + name_))
    {
    }
    ~FakeBusService()
    {
        connection_.unregisterService(name_);
        QDBusConnection::disconnectFromBus(connection_.name());
        if (thread_) {
            thread_->quit();
            thread_->wait();
        }
    }
    FakeBusService(const FakeBusService&) = delete;
    FakeBusService& operator=(const FakeBusService&) = delete;

    FakeBusObject& add(const QString& path, const QString& interface, const QString& interfaceXml)
    {
        objects_.push_back(std::make_unique<FakeBusObject>(interface, interfaceXml));
        connection_.registerVirtualObject(path, objects_.back().get());
        return *objects_.back();
    }
    // Takes the well-known name: from now on callers find the service.
    bool publish() { return connection_.isConnected() && connection_.registerService(name_); }
    QDBusConnection& connection() { return connection_; }
    // The objects added so far answer on a thread of their own from now on.
    void answerOnOwnThread()
    {
        thread_ = std::make_unique<QThread>();
        thread_->start();
        for (const auto& object : objects_)
            object->moveToThread(thread_.get());
    }

private:
    QString name_;
    QDBusConnection connection_;
    std::vector<std::unique_ptr<FakeBusObject>> objects_;
    std::unique_ptr<QThread> thread_;
};

} // namespace zumbly::testing

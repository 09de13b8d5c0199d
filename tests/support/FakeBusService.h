#pragma once
// Stand-ins for the desktop's D-Bus services (an idle monitor, a tray's
// StatusNotifierWatcher) on the test's own session bus (startSessionBus()):
// objects that answer their methods and properties from a table, under a
// well-known name held on a connection of their own.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <functional>
#include <map>
#include <memory>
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

    void on(const QString& member, Method method) { methods_[member] = std::move(method); }
    void setProperty(const QString& name, const QVariant& value) { properties_[name] = value; }

    QString introspect(const QString&) const override { return xml_; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")
            && message.member() == QLatin1String("Get") && message.arguments().size() == 2) {
            const auto it = properties_.find(message.arguments().at(1).toString());
            if (it == properties_.end())
                return false;
            return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(it->second))));
        }
        if (message.interface() != interface_ && !message.interface().isEmpty())
            return false;
        const auto it = methods_.find(message.member());
        if (it == methods_.end())
            return false;
        return connection.send(message.createReply(it->second(message)));
    }

private:
    QString interface_;
    QString xml_;
    std::map<QString, Method> methods_;
    std::map<QString, QVariant> properties_;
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

private:
    QString name_;
    QDBusConnection connection_;
    std::vector<std::unique_ptr<FakeBusObject>> objects_;
};

} // namespace zumbly::testing

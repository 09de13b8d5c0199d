#pragma once
// A tray's StatusNotifierWatcher (the service a StatusNotifierItem host such
// as KDE's panel or waybar runs): says whether a host has registered, and
// keeps the items that register with it.
#include "support/FakeBusService.h"

#include <QStringList>

#include <mutex>

namespace zumbly::testing {

class FakeTrayWatcher {
public:
    static inline const QString kInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString kPath = QStringLiteral("/StatusNotifierWatcher");

    explicit FakeTrayWatcher(bool hostRegistered)
        : service_(kInterface),
          object_(service_.add(kPath, kInterface,
                               QStringLiteral(
                                   R"(<interface name="org.kde.StatusNotifierWatcher">)"
                                   R"(<method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>)"
                                   R"(<method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>)"
                                   R"(<property name="RegisteredStatusNotifierItems" type="as" access="read"/>)"
                                   R"(<property name="IsStatusNotifierHostRegistered" type="b" access="read"/>)"
                                   R"(<property name="ProtocolVersion" type="i" access="read"/>)"
                                   R"(<signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>)"
                                   R"(<signal name="StatusNotifierHostRegistered"/>)"
                                   R"(</interface>)")))
    {
        object_.setProperty(QStringLiteral("IsStatusNotifierHostRegistered"), hostRegistered);
        object_.setProperty(QStringLiteral("ProtocolVersion"), 0);
        object_.setProperty(QStringLiteral("RegisteredStatusNotifierItems"), QStringList());
        object_.on(QStringLiteral("RegisterStatusNotifierItem"), [this](const QDBusMessage& m) {
            const std::lock_guard lock(mutex_);
            items_ << m.arguments().value(0).toString();
            object_.setProperty(QStringLiteral("RegisteredStatusNotifierItems"), items_);
            return QVariantList();
        });
        object_.on(QStringLiteral("RegisterStatusNotifierHost"), [](const QDBusMessage&) { return QVariantList(); });
    }

    // Takes the watcher's name: from now on callers find it.
    bool publish() { return service_.publish(); }
    // A host registers now, and the watcher says so.
    void registerHost()
    {
        object_.setProperty(QStringLiteral("IsStatusNotifierHostRegistered"), true);
        service_.connection().send(
            QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("StatusNotifierHostRegistered")));
    }
    // The service names of the items registered so far.
    QStringList items() const
    {
        const std::lock_guard lock(mutex_);
        return items_;
    }

    FakeBusObject& object() { return object_; }
    FakeBusService& service() { return service_; }

private:
    FakeBusService service_;
    FakeBusObject& object_;
    mutable std::mutex mutex_;
    QStringList items_;
};

} // namespace zumbly::testing

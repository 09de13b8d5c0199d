#pragma once
// The desktop session's idle time services as GNOME (Mutter's idle monitor,
// in milliseconds) and others (the screen saver interface, in seconds, at
// either of its usual paths) offer them.
#include "support/FakeBusService.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace zumbly::testing {

struct IdleServices {
    std::optional<qulonglong> mutterMs;
    std::optional<uint> screenSaverSeconds;
    QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
};

class FakeIdleServices {
public:
    // Published at once; false when a name could not be taken.
    bool publish(const IdleServices& s)
    {
        if (s.mutterMs) {
            mutterMs_ = *s.mutterMs;
            mutter_ = service(QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                              QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), QStringLiteral("GetIdletime"),
                              QStringLiteral("t"), [this] { return QVariant::fromValue<qulonglong>(mutterMs_); });
            if (!mutter_->publish())
                return false;
        }
        if (s.screenSaverSeconds) {
            screenSaver_ = service(QStringLiteral("org.freedesktop.ScreenSaver"), s.screenSaverPath,
                                   QStringLiteral("GetSessionIdleTime"), QStringLiteral("u"),
                                   [seconds = *s.screenSaverSeconds] { return QVariant::fromValue<uint>(seconds); });
            if (!screenSaver_->publish())
                return false;
        }
        return true;
    }

    // Mutter's next answers.
    void setMutterMs(qulonglong ms) { mutterMs_ = ms; }

private:
    // A service whose interface is named as it is, with one method taking
    // nothing and answering `answer()` of D-Bus type `type`.
    static std::unique_ptr<FakeBusService> service(const QString& name, const QString& path, const QString& method,
                                                   const QString& type, std::function<QVariant()> answer)
    {
        auto s = std::make_unique<FakeBusService>(name);
        s->add(path, name,
               QStringLiteral(R"(<interface name="%1"><method name="%2"><arg type="%3" direction="out"/></method>)"
                              R"(</interface>)")
                   .arg(name, method, type))
            .on(method, [answer = std::move(answer)](const QDBusMessage&) { return QVariantList{answer()}; });
        return s;
    }

    qulonglong mutterMs_ = 0;
    std::unique_ptr<FakeBusService> mutter_;
    std::unique_ptr<FakeBusService> screenSaver_;
};

} // namespace zumbly::testing

#include "platform/SystemSounds.h"

#include <QFile>

// Resources of a static library are registered only when asked for.
static void initSoundResources() { Q_INIT_RESOURCE(zumbly_system_sounds); }

namespace zumbly::SystemSounds {

QString resourcePath(const QString& name)
{
    static const bool once = (initSoundResources(), true);
    (void)once;
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QString path = QStringLiteral(":/sounds/") + name + QStringLiteral(".wav");
    return QFile::exists(path) ? path : QString();
}

} // namespace zumbly::SystemSounds

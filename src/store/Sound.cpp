#include "store/Sound.h"

#include "platform/AtomicFile.h"
#include "platform/AudioProbe.h"
#include "platform/DataFolders.h"
#include "platform/RegularFile.h"
#include "platform/SoundPlayer.h"
#include "platform/SystemSounds.h"
#include "store/Settings.h"
#include "store/SoundError.h"
#include "store/TestRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <cmath>

namespace zumbly::Sound {

namespace {

const QString kSystemPrefix = QStringLiteral("system:");
const QString kFilePrefix = QStringLiteral("file:");

[[noreturn]] void fail(const QString& message) { throw SoundError(QStringLiteral("Zumbly"), 0, message); }

} // namespace

const QStringList& systemNames()
{
    static const QStringList names = {
        QStringLiteral("Pop"),   QStringLiteral("Purr"),  QStringLiteral("Tink"),      QStringLiteral("Bottle"),
        QStringLiteral("Funk"),  QStringLiteral("Glass"), QStringLiteral("Hero"),      QStringLiteral("Morse"),
        QStringLiteral("Ping"),  QStringLiteral("Frog"),  QStringLiteral("Blow"),      QStringLiteral("Basso"),
        QStringLiteral("Sosumi"), QStringLiteral("Submarine"),
    };
    return names;
}

QString customFolder() { return TestRun::storageFolder(QStringLiteral("Sounds")); }

QStringList customFiles()
{
    const QString folder = customFolder();
    if (folder.isEmpty())
        return {};
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::NoSort);
    std::sort(names.begin(), names.end());
    return names;
}

void play(const QString& value, bool force)
{
    const Settings& settings = Settings::shared();
    if (!force && !settings.soundsOn())
        return;
    QString source;
    if (value.startsWith(kSystemPrefix)) {
        source = SystemSounds::resourcePath(value.mid(kSystemPrefix.size()));
    } else if (value.startsWith(kFilePrefix)) {
        const QString name = value.mid(kFilePrefix.size());
        const QString folder = customFolder();
        // Only a file directly inside the folder plays.
        if (DataFolders::isPlainName(name) && !folder.isEmpty() && QFileInfo(folder + QLatin1Char('/') + name).isFile())
            source = folder + QLatin1Char('/') + name;
    }
    if (source.isEmpty())
        return;
    double volume = settings.volume();
    volume = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : Settings::kDefaultVolume;
    SoundPlayer::shared().play(source, volume);
}

QString importFile(const QString& path)
{
    const QString folder = customFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        fail(QStringLiteral("The sounds folder could not be created."));
    const QFileInfo source(path);
    const QString name = source.fileName();
    if (!source.exists())
        fail(QStringLiteral("The file “%1” couldn’t be opened because there is no such file.").arg(name));
    // A pipe would hold up the whole app until something writes to it, and
    // a device can be endless: only plain files are read.
    if (!source.isFile())
        fail(QStringLiteral("The file “%1” couldn’t be opened because it isn’t a regular file.").arg(name));
    if (source.size() > kMaxImportBytes)
        throw SoundError(QStringLiteral("Zumbly"), 1, QStringLiteral("Sound files can be up to 3 MB."));
    // Read without blocking and checked again on what was opened: the path
    // may have changed since it was looked at.
    const std::optional<QByteArray> bytes = RegularFile::read(path, kMaxImportBytes);
    if (!bytes)
        fail(QStringLiteral("The file “%1” couldn’t be opened.").arg(name));
    if (AudioProbe::detect(*bytes) == AudioProbe::Format::none)
        fail(QStringLiteral("The file “%1” couldn’t be opened because it isn’t in the correct format.").arg(name));

    const QString dest = folder + QLatin1Char('/') + name;
    const QString value = kFilePrefix + name;
    // Importing a file from the sounds folder onto itself keeps it.
    const QFileInfo existing(dest);
    if (existing.exists() && existing.canonicalFilePath() == source.canonicalFilePath())
        return value;

    // Written next to the folder first (same file system, not listed as a
    // sound), so the old file stays until the new one is complete.
    const QString temp = QFileInfo(folder).absolutePath() + QStringLiteral("/.sound-import-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!AtomicFile::write(temp, *bytes)) {
        QFile::remove(temp);
        fail(QStringLiteral("The file “%1” couldn’t be copied.").arg(name));
    }
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(dest).constData()) != 0) {
        QFile::remove(temp);
        fail(QStringLiteral("The file “%1” couldn’t be saved in the sounds folder.").arg(name));
    }
    return value;
}

QString label(const QString& value)
{
    if (value == QLatin1String("none"))
        return QStringLiteral("None");
    if (value.startsWith(kSystemPrefix))
        return value.mid(kSystemPrefix.size());
    if (value.startsWith(kFilePrefix)) {
        const QString name = value.mid(kFilePrefix.size());
        // The last extension of the last component; a leading dot is no
        // extension.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        return dot > name.lastIndexOf(QLatin1Char('/')) + 1 ? name.left(dot) : name;
    }
    return value;
}

} // namespace zumbly::Sound

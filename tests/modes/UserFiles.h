#pragma once
// A user's own Zumbly files (settings, a pet, an added sound) and their
// checksums, for the automatic runs, which must leave them as they were and
// nothing of their own behind.
#include "platform/DataFolders.h"
#include "platform/FileKeyValueStore.h"
#include "platform/KeyValueStore.h"
#include "sprites/KittenArt.h"
#include "store/PetLibrary.h"
#include "support/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>

namespace zumbly::testing {

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeJson(const QString& path, const QJsonObject& object)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(object).toJson());
}

// Relative path -> SHA-256 of every file under `root`, hidden ones included.
inline std::map<QString, QByteArray> checksums(const QString& root)
{
    std::map<QString, QByteArray> sums;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        sums[QDir(root).relativeFilePath(path)] = QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex();
    }
    return sums;
}

// The fur of the user's own pet, a colour no built-in or demo pet has.
inline constexpr quint32 kUsersPetColour = 0x6B8E23;

// The user's settings `preferences`, a stored pet and an added sound.
inline void makeUsersFiles(const QJsonObject& preferences)
{
    writeJson(FileKeyValueStore::suitePath(KeyValueStore::appIdentifier()), preferences);
    PetLibrary(DataFolders::applicationSupport() + "/Pets").add(KittenArt::recolored({{"O", kUsersPetColour}}), "Olive");
    const QString sounds = DataFolders::applicationSupport() + "/Sounds";
    ASSERT_TRUE(QDir().mkpath(sounds));
    ASSERT_TRUE(QFile::copy(fixturePath("fixtures/sounds/tone.mp3"), sounds + "/tone.mp3"));
}

// Everything where Zumbly keeps the user's settings, and pets and sounds.
inline std::map<QString, QByteArray> usersFiles()
{
    auto sums = checksums(QFileInfo(FileKeyValueStore::suitePath("x")).absolutePath());
    sums.merge(checksums(DataFolders::applicationSupport()));
    return sums;
}

// What an automatic run may leave in the temporary folder: nothing.
inline QStringList leftovers()
{
    return QDir(QDir::tempPath()).entryList({"zumbly-testrun-*", "zumbly-lib-*"}, QDir::AllEntries | QDir::Hidden);
}

} // namespace zumbly::testing

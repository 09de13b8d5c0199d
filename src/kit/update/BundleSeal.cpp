/*
 * Checks a bundle folder against its Seal.json. The seal's "files" object maps relative paths to
 * SHA-256 hex digests, and its "links" object maps relative paths to link text. verify walks every
 * entry under the bundle and requires each regular file's digest and each symbolic link's text to
 * equal its listed value. It counts the matches and compares that count with the number of listed
 * entries, so a listed entry missing from disk also fails. The helpers hash with libsodium in 1
 * MiB reads and read link text with readlink.
 */
#include "kit/update/BundleSeal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sodium.h>
#include <unistd.h>

namespace quorix {

namespace {

// libsodium's SHA-256, fed in large blocks: several times faster than
// hashing through Qt.
QString sha256Hex(const QString& path)
{
    // A file that cannot be opened yields an empty string, which then fails the comparison in
    // verify against any non-empty listed digest.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    // The 1 << 20 = 1,048,576-byte buffer is reused for every read. It is left unfilled because
    // only the first n bytes of each read are hashed.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(block.data(), block.size());
        // A read error abandons the digest rather than returning the hash of part of the file.
        if (n < 0)
            return {};
        if (n == 0)
            break;
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(block.constData()),
                                  static_cast<unsigned long long>(n));
    }
    QByteArray digest(crypto_hash_sha256_BYTES, Qt::Uninitialized);
    crypto_hash_sha256_final(&state, reinterpret_cast<unsigned char*>(digest.data()));
    // The 32-byte digest becomes 64 lowercase hex characters, so the seal's digests must be
    // lowercase to match.
    return QString::fromLatin1(digest.toHex());
}

// The link's own text, not the resolved path.
QString readLink(const QString& path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    // readlink does not add a terminator. A result that fills the whole buffer may have been cut
    // short, so it is treated as unreadable.
    if (n < 0 || n == static_cast<ssize_t>(sizeof buffer))
        return {};
    return QFile::decodeName(QByteArray(buffer, static_cast<qsizetype>(n)));
}

} // namespace

bool BundleSeal::verify(const QString& bundlePath)
{
    const QDir root(bundlePath);
    QFile sealFile(root.filePath(FileName));
    // A Seal.json that is itself a symbolic link fails outright instead of being read through the
    // link.
    if (QFileInfo(sealFile.fileName()).isSymLink() || !sealFile.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(sealFile.readAll());
    if (!doc.isObject())
        return false;
    // A missing or non-object key reads as an empty object. With both empty, only a bundle holding
    // nothing but the seal and directories verifies (0 == 0).
    const QJsonObject files = doc.object().value(QStringLiteral("files")).toObject();
    const QJsonObject links = doc.object().value(QStringLiteral("links")).toObject();

    qsizetype seen = 0;
    // Hidden and System make dot-files and special files visible so they are checked too. Without
    // FollowSymlinks, linked directories are not descended into and are checked as links.
    QDirIterator it(bundlePath, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = root.relativeFilePath(path);
        // Only the top-level seal is skipped. A file with the same name deeper down has a rel such
        // as "share/Seal.json" and must be listed.
        if (rel == FileName)
            continue;
        // The link test comes first because isDir and isFile follow links. Otherwise a link to a
        // directory would be skipped and a link to a file would be hashed through.
        if (info.isSymLink()) {
            const QJsonValue target = links.value(rel);
            if (!target.isString() || readLink(path) != target.toString())
                return false;
            ++seen;
        } else if (info.isDir()) {
            // Directories have no entry in the seal and are not counted.
            continue;
        } else if (info.isFile()) {
            const QJsonValue hash = files.value(rel);
            if (!hash.isString() || sha256Hex(path) != hash.toString())
                return false;
            ++seen;
        } else {
            return false; // sockets, pipes, devices have no place in a bundle
        }
    }
    // Each counted entry matched a distinct listed key. For example, a seal with 3 files and 1
    // link against a disk holding only those 3 files gives seen 3 ≠ 4, so verify returns false.
    return seen == files.size() + links.size();
}

} // namespace quorix

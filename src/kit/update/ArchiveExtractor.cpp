#include "kit/update/ArchiveExtractor.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix {

namespace {

[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

struct ReaderDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};

// The text of the link at `path`, as stored.
std::optional<QString> readLink(const QString& path)
{
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer.data(), static_cast<size_t>(buffer.size()));
    if (n < 0 || n == buffer.size())
        return std::nullopt;
    return QFile::decodeName(buffer.left(n));
}

// Where `target`, read from the folder `dir` (components below `root`, no
// links in them), leads: each component is taken as the file system takes
// it, following the links already on disk. Nothing when a step leaves
// `root`, a target is absolute, or links go round in circles.
std::optional<QStringList> resolve(const QString& root, QStringList dir, const QString& target, int& hops)
{
    if (target.isEmpty() || target.startsWith(u'/'))
        return std::nullopt;
    for (const QString& part : target.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QStringLiteral("."))
            continue;
        if (part == QStringLiteral("..")) {
            if (dir.isEmpty())
                return std::nullopt;
            dir.removeLast();
            continue;
        }
        const QString path = root + u'/' + (dir.isEmpty() ? part : dir.join(u'/') + u'/' + part);
        if (!QFileInfo(path).isSymLink()) {
            dir.append(part);
            continue;
        }
        const std::optional<QString> next = readLink(path);
        if (!next || ++hops > 40)
            return std::nullopt;
        const std::optional<QStringList> resolved = resolve(root, dir, *next, hops);
        if (!resolved)
            return std::nullopt;
        dir = *resolved;
    }
    return dir;
}

// A link at `name` (relative to `root`) whose target stays inside `root`.
bool linkStaysInside(const QString& root, const QString& name, const QString& target)
{
    QStringList dir = name.split(u'/', Qt::SkipEmptyParts);
    dir.removeAll(QStringLiteral(".")); // "./link" lies in the root itself
    if (dir.isEmpty())
        return false;
    dir.removeLast();
    int hops = 0;
    return resolve(root, dir, target, hops).has_value();
}

void checkName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.split(u'/').contains(QStringLiteral("..")))
        fail(QStringLiteral("The archive entry “%1” points outside the update folder.").arg(name));
}

} // namespace

void ArchiveExtractor::extractZip(const QByteArray& zip, const QString& folder, qint64 maxBytes)
{
    std::unique_ptr<archive, ReaderDeleter> reader(archive_read_new());
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_memory(reader.get(), zip.constData(), static_cast<size_t>(zip.size())) != ARCHIVE_OK)
        fail(QStringLiteral("The archive couldn’t be read."));

    std::unique_ptr<archive, WriterDeleter> writer(archive_write_disk_new());
    // Our own checks below make names relative and ".."-free before the
    // folder is prefixed; libarchive also refuses to write through links.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT
                                                     | ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    const QString prefix = folder + u'/';
    qint64 total = 0;
    QStringList links; // every link staged so far
    const auto linkError = [](const QString& name) {
        return QStringLiteral("The archive link “%1” points outside the update folder.").arg(name);
    };
    // Where a link leads depends on the links and folders around it, so each
    // is checked again as it lies on disk now (one that a later entry
    // replaced is no link any more).
    const auto checkStagedLinks = [&] {
        for (const QString& staged : links) {
            if (!QFileInfo(prefix + staged).isSymLink())
                continue;
            const std::optional<QString> target = readLink(prefix + staged);
            if (!target || !linkStaysInside(folder, staged, *target))
                fail(linkError(staged));
        }
    };

    for (;;) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN)
            fail(QStringLiteral("The archive couldn’t be read."));

        const QString name = QString::fromUtf8(archive_entry_pathname(entry));
        checkName(name);
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFLNK) {
            if (!linkStaysInside(folder, name, QString::fromUtf8(archive_entry_symlink(entry))))
                fail(linkError(name));
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            fail(QStringLiteral("The archive entry “%1” is not a file or folder.").arg(name));
        }
        if (const char* link = archive_entry_hardlink(entry)) {
            const QString linkName = QString::fromUtf8(link);
            checkName(linkName);
            archive_entry_set_hardlink(entry, QFile::encodeName(prefix + linkName).constData());
        }
        // A file with holes unpacks to its declared size without the bytes
        // to show for it: the size cap and the seal's hashing would meet
        // gigabytes the archive never carried.
        if (archive_entry_sparse_count(entry) > 0)
            fail(QStringLiteral("The archive entry “%1” is a sparse file.").arg(name));
        // Declared sizes count before anything is written.
        const qint64 declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        if (declared < 0 || declared > maxBytes - total)
            fail(QStringLiteral("The archive unpacks to more than %1 bytes.").arg(maxBytes));
        archive_entry_set_pathname(entry, QFile::encodeName(prefix + name).constData());

        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            fail(QStringLiteral("The archive entry “%1” couldn’t be written.").arg(name));
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        qint64 written = 0;
        for (;;) {
            const int d = archive_read_data_block(reader.get(), &block, &size, &offset);
            if (d == ARCHIVE_EOF)
                break;
            if (d < ARCHIVE_WARN)
                fail(QStringLiteral("The archive couldn’t be read."));
            if (offset != written) // a hole
                fail(QStringLiteral("The archive entry “%1” is a sparse file.").arg(name));
            written += static_cast<qint64>(size);
            if (std::max(written, declared) > maxBytes - total)
                fail(QStringLiteral("The archive unpacks to more than %1 bytes.").arg(maxBytes));
            // A failed write (a full disk) is only a warning to libarchive,
            // which would then pad the file out to its size with a hole.
            if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK) {
                const int error = archive_errno(writer.get());
                fail(error > 0 ? QStringLiteral("The archive entry “%1” couldn’t be written (%2).")
                                     .arg(name, QString::fromLocal8Bit(std::strerror(error)))
                               : QStringLiteral("The archive entry “%1” couldn’t be written.").arg(name));
            }
        }
        // Fewer bytes than declared would be padded out with a hole.
        if (type == AE_IFREG && !archive_entry_hardlink(entry) && archive_entry_size_is_set(entry) && written != declared)
            fail(QStringLiteral("The archive entry “%1” is damaged.").arg(name));
        total += std::max(written, declared);
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            fail(QStringLiteral("The archive entry “%1” couldn’t be written.").arg(name));

        // A new link (or a hard link to one) can change where the links
        // before it lead.
        if (QFileInfo(prefix + name).isSymLink()) {
            links.append(name);
            checkStagedLinks();
        }
    }
    // So can a folder or file put where a link was.
    checkStagedLinks();
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        fail(QStringLiteral("The archive couldn’t be unpacked."));
}

} // namespace quorix

/*
 * Unpacks a zip held in memory into a folder through libarchive. It rejects absolute or ".." entry
 * names, links that lead out of the folder, and anything other than files, folders and symbolic
 * links. Every failure throws std::runtime_error with a readable message, and entries written
 * before it stay on disk. Unpacked bytes are counted across all entries against one limit.
 */
#include "kit/ArchiveExtractor.h"

#include <QFile>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace quorix {

namespace {

[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

struct ReaderDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};

// A relative path whose ".." components never climb above its start,
// resolved from `depth` levels below the root.
bool staysInside(const QString& path, int depth)
{
    // Empty and absolute targets never count as inside.
    if (path.isEmpty() || path.startsWith(u'/'))
        return false;
    // Empty parts are skipped and "." leaves the depth alone, so "a//./b" counts as two levels
    // down.
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QStringLiteral(".."))
            --depth;
        else if (part != QStringLiteral("."))
            ++depth;
        // From depth 2, "../../x" goes 1, 0, 1 and passes; "../../../x" reaches -1 and fails at
        // once, even if later parts would climb back.
        if (depth < 0)
            return false;
    }
    return true;
}

void checkName(const QString& name)
{
    // Unlike staysInside, any ".." component is refused, even one that would stay inside.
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
    // Each name is checked first and only then given this prefix, so files land under folder.
    const QString prefix = folder + u'/';
    qint64 total = 0;

    for (;;) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        // Warnings (ARCHIVE_WARN) are tolerated; only worse results stop the extraction.
        if (r < ARCHIVE_WARN)
            fail(QStringLiteral("The archive couldn’t be read."));

        const QString name = QString::fromUtf8(archive_entry_pathname(entry));
        checkName(name);
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFLNK) {
            const QString target = QString::fromUtf8(archive_entry_symlink(entry));
            // The link's own folder depth: "a/b/link" splits into three parts, so its target is
            // resolved from depth 2.
            const int depth = static_cast<int>(name.split(u'/', Qt::SkipEmptyParts).size()) - 1;
            if (!staysInside(target, depth))
                fail(QStringLiteral("The archive link “%1” points outside the update folder.").arg(name));
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            // Devices, pipes and other special files are refused outright.
            fail(QStringLiteral("The archive entry “%1” is not a file or folder.").arg(name));
        }
        if (const char* link = archive_entry_hardlink(entry)) {
            const QString linkName = QString::fromUtf8(link);
            checkName(linkName);
            // A hard link's target is checked and prefixed the same way as the entry's own name.
            archive_entry_set_hardlink(entry, QFile::encodeName(prefix + linkName).constData());
        }
        archive_entry_set_pathname(entry, QFile::encodeName(prefix + name).constData());

        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            fail(QStringLiteral("The archive entry “%1” couldn’t be written.").arg(name));
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        for (;;) {
            const int d = archive_read_data_block(reader.get(), &block, &size, &offset);
            if (d == ARCHIVE_EOF)
                break;
            if (d < ARCHIVE_WARN)
                fail(QStringLiteral("The archive couldn’t be read."));
            total += static_cast<qint64>(size);
            // total sums the data of every entry so far, so the limit covers the whole archive;
            // the block that crosses it is not written.
            if (total > maxBytes)
                fail(QStringLiteral("The archive unpacks to more than %1 bytes.").arg(maxBytes));
            if (archive_write_data_block(writer.get(), block, size, offset) < ARCHIVE_WARN)
                fail(QStringLiteral("The archive entry “%1” couldn’t be written.").arg(name));
        }
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            fail(QStringLiteral("The archive entry “%1” couldn’t be written.").arg(name));
    }
    // A failed close throws too, after every entry has already been written.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        fail(QStringLiteral("The archive couldn’t be unpacked."));
}

} // namespace quorix

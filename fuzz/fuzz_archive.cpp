// An update archive as downloaded, staged and checked. The first byte picks
// the form of the rest: even, the zip's own bytes; odd, a byte of entries
// (1 + modulo 12), each a byte of type (modulo 4: file, folder, link, hard
// link), a byte of permissions, a chunk with its name and a chunk with its
// contents or link target, zipped here so that names, links and hard links
// are tried directly; what is left says how to change a sealed bundle. Nothing is written
// outside the staging folder, through a link or otherwise; a staged bundle
// holds no link leading out of it and no hard link to a file outside; a
// bundle sealed as it lies on disk passes the seal check, and any change to
// it afterwards fails it.
#include "kit/update/BundleSeal.h"
#include "kit/update/Updater.h"
#include "support/Fuzz.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <archive.h>
#include <archive_entry.h>

#include <climits>
#include <cstdlib>
#include <ftw.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace zumbly::fuzz;
using quorix::BundleSeal;
using quorix::Updater;

namespace {

// Unpacking stops here, so that each input stays small and quick.
constexpr qint64 kMaxUnpacked = 1 << 20;

la_ssize_t appendTo(archive*, void* out, const void* buffer, size_t length)
{
    static_cast<QByteArray*>(out)->append(static_cast<const char*>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

QByteArray zipOf(Input& input)
{
    QByteArray zip;
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    // Stored, not deflated: the bytes stay as readable to the fuzzer as the names.
    archive_write_set_format_option(writer, "zip", "compression", "store");
    archive_write_set_bytes_in_last_block(writer, 1);
    archive_write_open2(writer, &zip, nullptr, appendTo, nullptr, nullptr);
    const int count = 1 + input.byte() % 12;
    for (int i = 0; i < count && !input.empty(); ++i) {
        const uint8_t type = input.byte();
        const uint8_t mode = input.byte();
        const QByteArray name = input.chunk();
        const QByteArray data = input.chunk();
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.constData());
        archive_entry_set_perm(entry, mode_t(mode % 2 ? 0755 : mode % 4 ? 0644 : mode));
        switch (type % 4) {
        case 0:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, data.size());
            break;
        case 1:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case 2:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, data.constData());
            break;
        case 3:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, data.constData());
            archive_entry_set_size(entry, 0);
            break;
        }
        archive_write_header(writer, entry);
        if (type % 4 == 0)
            archive_write_data(writer, data.constData(), size_t(data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return zip;
}

struct Entry {
    QString rel;
    char type; // 'f' file, 'l' link, 'd' folder, 'o' other
    struct stat st;
};
std::vector<Entry>* g_walked;
int g_skip;

int collect(const char* path, const struct stat* st, int flag, FTW*)
{
    const char type = flag == FTW_SL || flag == FTW_SLN ? 'l'
        : flag == FTW_D || flag == FTW_DP || flag == FTW_DNR ? 'd'
        : S_ISREG(st->st_mode)                               ? 'f'
                                                             : 'o';
    const char* rel = path + g_skip;
    if (*rel == '/')
        ++rel;
    g_walked->push_back({QFile::decodeName(rel), type, *st});
    return 0;
}

// Everything under `folder`, links not followed; paths relative to it.
std::vector<Entry> walk(const QString& folder)
{
    std::vector<Entry> entries;
    g_walked = &entries;
    const QByteArray top = QFile::encodeName(folder);
    g_skip = int(top.size());
    nftw(top.constData(), collect, 32, FTW_PHYS);
    return entries;
}

std::optional<QByteArray> canonical(const QString& path)
{
    char buffer[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), buffer))
        return std::nullopt;
    return QByteArray(buffer);
}

bool inside(const QByteArray& path, const QByteArray& folder) { return path == folder || path.startsWith(folder + '/'); }

QString linkText(const QString& path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, n));
}

// No link under `staged` leads out of it: one that resolves ends inside; a
// dangling one does not climb out of the folder it lies in.
void checkLinks(const QString& staged)
{
    const std::optional<QByteArray> top = canonical(staged);
    check(top.has_value(), "the staged folder is gone");
    for (const Entry& e : walk(staged)) {
        if (e.type != 'l')
            continue;
        const QString path = staged + u'/' + e.rel;
        const QString target = linkText(path);
        check(!target.startsWith(u'/'), "a staged link is absolute", e.rel + QStringLiteral(" -> ") + target);
        if (const std::optional<QByteArray> resolved = canonical(path)) {
            check(inside(*resolved, *top), "a staged link leads out of the staging folder",
                  e.rel + QStringLiteral(" -> ") + target);
        } else {
            const QString lexical = QDir::cleanPath(QFileInfo(path).absolutePath() + u'/' + target);
            check(inside(QFile::encodeName(lexical), QFile::encodeName(QDir::cleanPath(staged))),
                  "a dangling staged link climbs out of the staging folder", e.rel + QStringLiteral(" -> ") + target);
        }
    }
}

QString hashOf(const QString& path)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(readFile(path).value_or(QByteArray()), QCryptographicHash::Sha256).toHex());
}

// Writes the seal of the bundle as it lies on disk; false when the bundle
// cannot be sealed (names that are not UTF-8, things that are neither files
// nor links nor folders, a Seal.json that is not a plain file).
bool seal(const QString& app, std::vector<Entry>& sealed)
{
    QJsonObject files, links;
    const QFileInfo sealInfo(app + u'/' + BundleSeal::FileName);
    if (sealInfo.isSymLink() || (sealInfo.exists() && !sealInfo.isFile()))
        return false;
    for (const Entry& e : walk(app)) {
        if (e.rel.isEmpty() || e.rel == BundleSeal::FileName || e.type == 'd')
            continue;
        if (e.type == 'o' || e.rel.contains(QChar::ReplacementCharacter))
            return false;
        if (e.type == 'f')
            files.insert(e.rel, hashOf(app + u'/' + e.rel));
        else
            links.insert(e.rel, linkText(app + u'/' + e.rel));
        sealed.push_back(e);
    }
    return writeFile(app + u'/' + BundleSeal::FileName,
                     QJsonDocument(QJsonObject{{QStringLiteral("files"), files}, {QStringLiteral("links"), links}})
                         .toJson());
}

// Changes the sealed bundle as the input says.
void tamper(Input& input, const QString& app, const std::vector<Entry>& sealed)
{
    const uint8_t how = input.byte();
    const uint8_t which = input.byte();
    if (sealed.empty() || how % 5 == 0) {
        QString added = app + QStringLiteral("/added-after-sealing");
        while (QFileInfo::exists(added) || QFileInfo(added).isSymLink())
            added += u'+';
        writeFile(added, input.chunk());
        return;
    }
    const Entry& e = sealed[which % sealed.size()];
    const QString path = app + u'/' + e.rel;
    const QByteArray encoded = QFile::encodeName(path);
    if (e.type == 'l') {
        ::unlink(encoded.constData());
        if (how % 2 == 0)
            QFile::link(linkText(path) + QStringLiteral("x"), path);
        return;
    }
    QByteArray bytes = readFile(path).value_or(QByteArray());
    switch (how % 5) {
    case 1:
        bytes.append(char(which));
        break;
    case 2:
        if (bytes.isEmpty())
            bytes.append('\0');
        else
            bytes[0] = char(bytes[0] ^ (which | 1));
        break;
    case 3:
        if (bytes.isEmpty())
            bytes.append('x');
        else
            bytes.chop(1);
        break;
    case 4:
        ::unlink(encoded.constData());
        return;
    }
    ::unlink(encoded.constData());
    writeFile(path, bytes);
}

std::set<std::pair<dev_t, ino_t>> inodes(const QString& folder)
{
    std::set<std::pair<dev_t, ino_t>> all;
    for (const Entry& e : walk(folder))
        if (e.type == 'f')
            all.insert({e.st.st_dev, e.st.st_ino});
    return all;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    start(argc, argv, App::core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input(data, size);
    const QByteArray zip = input.byte() % 2 == 0 ? input.rest() : zipOf(input);

    const QString work = freshWorkFolder();
    const QString outside = work + QStringLiteral("/outside");
    QDir().mkpath(outside + QStringLiteral("/folder"));
    writeFile(outside + QStringLiteral("/secret.txt"), "not part of any update");
    const QString stagingRoot = work + QStringLiteral("/cache/QuorixUpdate");
    const auto outsideBefore = snapshot(outside);
    const auto outsideFiles = inodes(outside);

    QString app;
    try {
        app = Updater::stage(zip, QStringLiteral("1.1"), stagingRoot, kMaxUnpacked);
    } catch (const std::exception&) {
    }

    check(snapshot(outside) == outsideBefore, "staging changed files outside the staging folder",
          difference(outsideBefore, snapshot(outside)));
    QStringList top = QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    top.sort();
    check(top == QStringList({QStringLiteral("cache"), QStringLiteral("outside")}),
          "staging wrote next to the staging folder", top.join(u' '));
    for (const auto& inode : inodes(stagingRoot))
        check(!outsideFiles.count(inode), "a staged file is a hard link to a file outside");
    if (app.isEmpty())
        return 0;

    const QString staged = stagingRoot + QStringLiteral("/1.1");
    check(app.startsWith(staged + u'/'), "the staged bundle lies elsewhere", app);
    checkLinks(staged);

    BundleSeal::verify(app); // whatever seal came with it
    std::vector<Entry> sealed;
    if (!seal(app, sealed))
        return 0;
    check(BundleSeal::verify(app), "a bundle sealed as it is fails its seal check");
    tamper(input, app, sealed);
    check(!BundleSeal::verify(app), "a changed bundle passes its seal check");
    return 0;
}

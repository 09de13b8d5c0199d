// The build installed both ways: as a bundle the updater can replace, and in
// the FHS layout a package stages with DESTDIR.
#include "kit/update/Bundle.h"
#include "kit/update/BundleSeal.h"
#include "main/InstallBuild.h"
#include "platform/DesktopEntry.h"
#include "support/TestEnv.h"

#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using quorix::Bundle;
using zumbly::testing::filesUnder;
using zumbly::testing::installBuild;

namespace {

// The app identifier the build defines; it names the launcher entry, the metainfo record and every
// icon file, so the paths below and the desktop entry's Icon key must all agree with it.
const QString kId = QStringLiteral(ZUMBLY_APP_ID);
// One PNG per size goes under share/icons/hicolor; the system test also decodes each one and
// expects exactly that square size.
const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// What both layouts hold, relative to the prefix.
QStringList sharedFiles()
{
    // Paths relative to the prefix: five fixed files, then one icon per entry in kIconSizes,
    // fourteen paths in all.
    QStringList files = {"bin/zumbly", "lib/zumbly/zumbly-desktop.so", "share/applications/" + kId + ".desktop",
                         "share/man/man1/zumbly.1", "share/metainfo/" + kId + ".metainfo.xml"};
    for (const int size : kIconSizes)
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + kId + ".png";
    return files;
}

// Takes the list by value, so the caller's copy is untouched; each path gets `folder` and a slash
// in front, then the list is sorted to compare equal with the sorted lists filesUnder and
// installBuild return, e.g. under("usr/local", {"bin/zumbly"}) gives {"usr/local/bin/zumbly"}.
QStringList under(const QString& folder, QStringList files)
{
    for (QString& f : files)
        f.prepend(folder + '/');
    files.sort();
    return files;
}

struct Output {
    // Stays -1 when the program timed out or did not exit normally, so a check for 0 fails in
    // either case.
    int exitCode = -1;
    QString out;
};

Output run(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    // Standard error is merged into standard output, so `out` carries every message a validator or
    // the formatter prints.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // After a minute without finishing, the default Output is returned: exit code -1 and no text.
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

bool hasRunPath(const QString& program)
{
    // readelf -d prints the dynamic section, where a run path shows as a line tagged (RPATH) or
    // (RUNPATH); if readelf cannot run, the output is empty and the answer is false.
    return run("readelf", {"-d", program}).out.contains(QRegularExpression("\\((RPATH|RUNPATH)\\)"));
}

TEST(Install, ABundleHoldsOnlyItsOwnFilesSealed)
{
    const QString apps = zumbly::testing::testRoot() + "/Applications";
    const QString bundle = apps + "/Zumbly.app";
    // The bundle folder itself is the prefix, with no DESTDIR, so the manifest holds absolute
    // paths under `apps`.
    const auto installed = installBuild(bundle);
    ASSERT_TRUE(installed.ok);

    // `own` is relative to `apps`, as filesUnder reports; the manifest is checked against the same
    // list under the absolute `apps` path.
    const QStringList own = under("Zumbly.app", sharedFiles() << "Info.json" << "Seal.json");
    EXPECT_EQ(filesUnder(apps), own);
    EXPECT_EQ(installed.manifest, under(apps, own)) << "the manifest lists every file, the seal too";
    EXPECT_TRUE(quorix::BundleSeal::verify(bundle));
    EXPECT_EQ(Bundle::installationOf(bundle + "/bin/zumbly", kId), Bundle::Installation::Bundle);
    const auto found = Bundle::forExecutable(bundle + "/bin/zumbly");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->identifier(), kId);
    EXPECT_EQ(found->string(Bundle::NameKey), QStringLiteral("Zumbly"));
    // The bundled program carries a run path; the system install below must carry none.
    EXPECT_TRUE(hasRunPath(bundle + "/bin/zumbly"));

    // Installed again over itself: the old seal is not sealed in.
    ASSERT_TRUE(installBuild(bundle).ok);
    // Still exactly the same files, and a seal that verifies after the second install.
    EXPECT_EQ(filesUnder(apps), own);
    EXPECT_TRUE(quorix::BundleSeal::verify(bundle));
}

TEST(Install, ASystemInstallIsStagedInTheFhsLayoutAndValidates)
{
    const QString stage = zumbly::testing::testRoot() + "/stage";
    // Prefix /usr/local staged with DESTDIR: files land under stage/usr/local while the manifest
    // records them from /usr/local, without the stage.
    const auto installed = installBuild("/usr/local", stage);
    ASSERT_TRUE(installed.ok);

    const QString prefix = stage + "/usr/local";
    EXPECT_EQ(filesUnder(stage), under("usr/local", sharedFiles())) << "no Info.json, no Seal.json";
    EXPECT_EQ(installed.manifest, under("/usr/local", sharedFiles()));
    EXPECT_EQ(Bundle::installationOf(prefix + "/bin/zumbly", kId), Bundle::Installation::System);
    EXPECT_FALSE(hasRunPath(prefix + "/bin/zumbly"));
    // A missing or undecodable icon gives an empty size and fails the comparison.
    for (const int size : kIconSizes)
        EXPECT_EQ(QImage(prefix + QStringLiteral("/share/icons/hicolor/%1x%1/apps/").arg(size) + kId + ".png").size(),
                  QSize(size, size));

    // The launcher entry and the software centre's record name each other.
    const QString desktop = prefix + "/share/applications/" + kId + ".desktop";
    const QString metainfo = prefix + "/share/metainfo/" + kId + ".metainfo.xml";
    QFile entryFile(desktop);
    QFile infoFile(metainfo);
    ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly) && infoFile.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(entryFile.readAll());
    const QString info = QString::fromUtf8(infoFile.readAll());
    using zumbly::DesktopEntry::value;
    EXPECT_EQ(value(entry, "Icon"), kId);
    EXPECT_EQ(value(entry, "Exec"), QStringLiteral("zumbly"));
    // The entry's Comment must reappear as the metainfo summary; a missing Comment is looked for
    // as "?".
    EXPECT_TRUE(info.contains("<summary>" + value(entry, "Comment").value_or("?") + "</summary>"));
    EXPECT_TRUE(info.contains("<launchable type=\"desktop-id\">" + kId + ".desktop</launchable>"));

    // Either tool missing skips only what follows, the validators and the man page; every check
    // above has already run.
    for (const char* tool : {"desktop-file-validate", "appstreamcli"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << "needs " << tool << " (scripts/setup installs it)";
    }
    const Output entryCheck = run("desktop-file-validate", {desktop});
    EXPECT_EQ(entryCheck.exitCode, 0) << entryCheck.out.toStdString();
    // Any message at all fails the check, not only a nonzero exit.
    EXPECT_TRUE(entryCheck.out.isEmpty()) << entryCheck.out.toStdString();
    const Output infoCheck = run("appstreamcli", {"validate", "--no-net", metainfo});
    EXPECT_EQ(infoCheck.exitCode, 0) << infoCheck.out.toStdString();

    // The man page reads without a formatter warning.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed width keeps the rendering independent of any terminal; --warnings has the formatter
    // report problems, and -l reads the file given rather than a page looked up by name.
    env.insert("MANWIDTH", "80");
    const Output page = run("man", {"--warnings", "-E", "UTF-8", "-l", prefix + "/share/man/man1/zumbly.1"}, env);
    EXPECT_EQ(page.exitCode, 0);
    EXPECT_TRUE(page.out.contains("--photo")) << page.out.toStdString();
    // With merged channels, a formatter warning would appear in `out`.
    EXPECT_FALSE(page.out.contains("warning")) << page.out.toStdString();
}

} // namespace

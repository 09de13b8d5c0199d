// The --export command as a user runs it: a separate process, judged by its
// exit code, standard error and the files it leaves.
#include "RunProgram.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <map>

using namespace zumbly::testing;

namespace {

// Runs the built program as `--export dir` followed by any further arguments, returning its exit
// code and output.
Finished exportTo(const QString& dir, const QStringList& more = {})
{
    return runProgram(zumblyExe(), QStringList{"--export", dir} + more);
}

} // namespace

TEST(ExportProcess, WritesTheThirteenFiles)
{
    // Missing parents are created; arguments after the folder are ignored.
    const QString dir = testRoot() + "/out/nested/assets";
    // Even a second mode flag after the folder must leave the run an export.
    const Finished r = exportTo(dir, {"extra", "--photo"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    const std::map<QString, QSize> want = {
        {"kitten.png", {320, 304}},
        {"kitten-sleep.png", {320, 304}},
        {"icon-1024.png", {1024, 1024}},
        {"AppIcon.iconset/icon_16x16.png", {16, 16}},
        {"AppIcon.iconset/icon_16x16@2x.png", {32, 32}},
        {"AppIcon.iconset/icon_32x32.png", {32, 32}},
        {"AppIcon.iconset/icon_32x32@2x.png", {64, 64}},
        {"AppIcon.iconset/icon_128x128.png", {128, 128}},
        {"AppIcon.iconset/icon_128x128@2x.png", {256, 256}},
        {"AppIcon.iconset/icon_256x256.png", {256, 256}},
        {"AppIcon.iconset/icon_256x256@2x.png", {512, 512}},
        {"AppIcon.iconset/icon_512x512.png", {512, 512}},
        {"AppIcon.iconset/icon_512x512@2x.png", {1024, 1024}},
    };
    std::map<QString, QSize> found;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Each file found is recorded with its decoded size, so an extra, missing or wrongly sized
        // file makes the maps differ.
        found[QDir(dir).relativeFilePath(path)] = QImage(path).size();
    }
    EXPECT_EQ(found, want);

    // The sleeping kitten differs from the open one in the eye rows only
    // (sprite rows 7 and 8, scaled by 16).
    const QImage open(dir + "/kitten.png"), sleep(dir + "/kitten-sleep.png");
    // A row counts as differing once any pixel differs, and the inner loop stops there; rows 112
    // to 143 (7*16 up to 9*16) must differ and every other row must match.
    for (int y = 0; y < open.height(); ++y) {
        bool differs = false;
        for (int x = 0; x < open.width() && !differs; ++x)
            differs = open.pixelColor(x, y) != sleep.pixelColor(x, y);
        EXPECT_EQ(differs, y >= 7 * 16 && y < 9 * 16) << "row " << y;
    }
    // Pixel (47, 15) is the bottom-right of sprite pixel (2, 0) at scale 16.
    EXPECT_EQ(open.pixelColor(2 * 16 + 15, 15), QColor(59, 38, 32));
    EXPECT_EQ(open.pixelColor(0, 0).alpha(), 0);
}

TEST(ExportProcess, ExistingFolderIsUsed)
{
    const QString dir = testRoot() + "/existing";
    // The iconset subfolder already exists, so creating folders must accept ones that are there.
    ASSERT_TRUE(QDir().mkpath(dir + "/AppIcon.iconset"));
    const Finished r = exportTo(dir);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir + "/AppIcon.iconset/icon_16x16.png"));
}

TEST(ExportProcess, FailuresExitOneWithOneMessageLine)
{
    const auto touch = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    const QString root = testRoot();
    ASSERT_TRUE(touch(root + "/plain-file"));
    // A regular file named AppIcon.iconset blocks the iconset folder while the folder itself is
    // writable.
    ASSERT_TRUE(touch(root + "/iconset-is-file/AppIcon.iconset"));
    // A folder where a PNG should go cannot be written over, even by root.
    ASSERT_TRUE(QDir().mkpath(root + "/png-is-folder/AppIcon.iconset/icon_16x16.png"));

    struct Case {
        QString dir;
        bool kittenWritten;
    };
    // kittenWritten is true where only the iconset step fails, after the kitten was written, and
    // false where the folder itself cannot be made.
    const Case cases[] = {
        {root + "/plain-file", false},
        {root + "/plain-file/sub", false},
        {root + "/iconset-is-file", true},
        {root + "/png-is-folder", true},
    };
    for (const Case& c : cases) {
        const Finished r = exportTo(c.dir);
        const std::string name = c.dir.toStdString();
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_TRUE(r.err.startsWith("export failed: ")) << name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith('\n')) << name;
        EXPECT_EQ(r.err.count('\n'), 1) << name;
        // sizeof counts the terminating zero, so the bound is 17 and the message needs at least
        // two characters of reason between prefix and newline.
        EXPECT_GT(r.err.size(), qsizetype(sizeof("export failed: \n"))) << name;
        // Files written before the failure stay.
        EXPECT_EQ(QFile::exists(c.dir + "/kitten.png"), c.kittenWritten) << name;
    }
}

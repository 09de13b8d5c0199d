// The snapshot run as a separate process started the way a user starts it,
// and its demo pets in process.
#include "RunProgram.h"
#include "UserFiles.h"
#include "app/AppModel.h"
#include "modes/Snapshot.h"
#include "platform/KeyValueStore.h"
#include "sprites/PetDefinition.h"
#include "store/Settings.h"
#include "support/DiskFull.h"
#include "ui/look/Theme.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

using namespace zumbly;
using namespace zumbly::testing;

namespace {

constexpr qint64 kBlue = 0x8EC9FF; // one of the accent swatches

Finished snapshot(const QString& folder, const QString& selfTestFolder = {})
{
    QProcessEnvironment env = withoutDisplay();
    env.insert("ZUMBLY_SNAPSHOT_DIR", folder);
    if (!selfTestFolder.isEmpty())
        env.insert("ZUMBLY_SELFTEST", selfTestFolder);
    return runProgram(zumblyExe(), {}, env);
}

QSet<QRgb> coloursOf(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours;
}

} // namespace

TEST(SnapshotProcess, WritesTheFourPagesWithoutDisplayAndLeavesTheUsersFilesAlone)
{
    makeUsersFiles({{"accent", kBlue}, {"sizePercent", 150}});
    // The whole home: the user's files as they were, and nothing added (no
    // settings of the run's own, no caches of a sound backend it never uses).
    const auto before = checksums(QDir::homePath());
    ASSERT_EQ(before.size(), 4u);
    const QString out = testRoot() + "/shots/nested"; // made with its parent

    const Finished run = snapshot(out);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), ("Snapshots written to " + out + "\n").toStdString());

    // Each page in its own frame, the sidebar's row for it in the user's accent.
    const struct {
        const char* file;
        QSize size;
        int selectedRowY;
    } pages[] = {
        {"1-my-pets", {1000, 700}, 114},
        {"2-create-pet", {1000, 700}, 155},
        {"3-settings", {1000, 700}, 700 - 35},
        {"4-settings-full", {1000, 2900}, 2900 - 35},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.file);
        const QImage image(out + "/" + page.file + ".png");
        ASSERT_EQ(image.size(), page.size);
        EXPECT_EQ(QColor(image.pixel(100, 400)), Theme::sidebar());
        EXPECT_EQ(QColor(image.pixel(600, 20)), Theme::bg()); // above the page's title
        EXPECT_EQ(QColor(image.pixel(185, page.selectedRowY)), Accent::fromValue(kBlue));
    }
    // The demo pets in their colours, and none of the user's own.
    const QSet<QRgb> shown = coloursOf(QImage(out + "/1-my-pets.png"));
    for (const Snapshot::Demo& demo : Snapshot::demos())
        EXPECT_TRUE(shown.contains(demo.colours.value("O"))) << demo.name.toStdString();
    EXPECT_FALSE(shown.contains(kUsersPetColour));

    EXPECT_EQ(checksums(QDir::homePath()), before);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST(SnapshotProcess, WinsOverTheSelfCheck)
{
    const QString out = testRoot() + "/shots";
    const QString check = testRoot() + "/check";
    const Finished run = snapshot(out, check);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), ("Snapshots written to " + out + "\n").toStdString());
    EXPECT_EQ(QDir(out).entryList(QDir::Files),
              (QStringList{"1-my-pets.png", "2-create-pet.png", "3-settings.png", "4-settings-full.png"}));
    EXPECT_FALSE(QFileInfo::exists(check));
    EXPECT_EQ(leftovers(), QStringList());
}

// The kitten and the first demo that could be stored are marked as out, yet
// no pet goes out and nothing is stored about it.
TEST(SnapshotDemos, JoinTheKittenAndOnlyTheFirstStoredIsMarkedOnTheDesktop)
{
    MemoryKeyValueStore store;
    Settings settings(store);
    Settings::setShared(&settings);
    const struct {
        bool diskFull;
        QStringList names; // after the kitten
        int activeDemo;    // index into `names`, or -1
    } cases[] = {
        {false, {"Pepper", "Luna", "Biscuit"}, 0},
        {true, {}, -1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diskFull ? "disk full" : "stored");
        AppModel model(testRoot() + QStringLiteral("/Pets-%1").arg(++n));
        {
            std::optional<DiskFull> full;
            if (c.diskFull)
                full.emplace();
            Snapshot::addDemos(model);
        }
        QStringList names;
        for (const auto& pet : model.pets())
            names << pet->name();
        ASSERT_EQ(names.mid(1), c.names);
        QSet<QString> active{model.pets().front()->id()};
        if (c.activeDemo >= 0)
            active.insert(model.pets()[size_t(c.activeDemo) + 1]->id());
        EXPECT_EQ(model.activeIDs(), active);
        EXPECT_TRUE(model.controllers().empty());
    }
    EXPECT_EQ(store.keys(), QStringList());
    Settings::setShared(nullptr);
}

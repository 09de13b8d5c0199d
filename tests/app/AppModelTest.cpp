#include "AppFixture.h"
#include "pets/PetController.h"
#include "pets/PetWindow.h"

#include <QDir>
#include <QFile>

using namespace zumbly;
using namespace zumbly::testing;

namespace {

using ModelTest = AppFixture;

// What comes back at launch from the stored "activePets", and what is
// stored afterwards. A and B are stored pets (A created first); "gone" is
// a pet that was deleted.
TEST_F(ModelTest, ActivePetsAtLaunch)
{
    const QString a = addStoredPet("Alpha");
    const QString b = addStoredPet("Beta");
    const QString kitten = "builtin.kitten";
    const struct {
        const char* what;
        QJsonValue stored;
        QStringList out;
        QStringList rewritten;
    } cases[] = {
        {"absent: the kitten", QJsonValue(QJsonValue::Undefined), {kitten}, {kitten}},
        {"empty: the kitten again", ids({}), {kitten}, {kitten}},
        {"a deleted pet is dropped", ids({kitten, "gone"}), {kitten}, {kitten}},
        {"only deleted pets: the kitten", ids({"gone"}), {kitten}, {kitten}},
        {"repeated ids count once, stored in library order", ids({b, a, b}), {a, b}, {a, b}},
        {"the kitten need not be out", ids({b}), {b}, {b}},
        {"not all strings: the default", QJsonArray{kitten, 5}, {kitten}, {kitten}},
        {"a string, not a list: the default", QJsonValue(a), {kitten}, {kitten}},
        {"a number: the default", QJsonValue(3), {kitten}, {kitten}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store.setValue("activePets", c.stored);
        makeApp();
        model->load();
        QStringList expectedOut = c.out;
        expectedOut.sort();
        EXPECT_EQ(active(), expectedOut);
        EXPECT_EQ(stored("activePets"), ids(c.rewritten));
        EXPECT_EQ(model->controllers().size(), static_cast<size_t>(c.out.size()));
        delegate.reset();
        model.reset();
    }
}

// A library folder that cannot be listed (home not mounted yet) says nothing
// about which pets exist: the kitten comes out, but the user's list stays.
TEST_F(ModelTest, UnlistableLibraryKeepsTheStoredList)
{
    QFile blocker(petsFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    const QJsonArray list = ids({"5C2B0E7A-0000-4000-8000-000000000001", "builtin.kitten"});
    store.setValue("activePets", list);
    makeApp();
    model->load();
    EXPECT_EQ(active(), QStringList{"builtin.kitten"});
    EXPECT_EQ(stored("activePets"), list);

    // Once the folder is back, the next launch restores and rewrites as usual.
    delegate.reset();
    model.reset();
    QFile::remove(petsFolder);
    makeApp();
    model->load();
    EXPECT_EQ(stored("activePets"), ids({"builtin.kitten"}));
}

TEST_F(ModelTest, ToggleSavesEachTimeInLibraryOrder)
{
    const QString a = addStoredPet("Alpha");
    const QString b = addStoredPet("Beta");
    makeApp();
    model->load();
    model->togglePet(b);
    model->togglePet(a);
    EXPECT_EQ(stored("activePets"), ids({"builtin.kitten", a, b}));
    model->togglePet(a);
    EXPECT_EQ(stored("activePets"), ids({"builtin.kitten", b}));
    EXPECT_EQ(model->controller(a), nullptr);
    model->togglePet("no-such-pet");
    EXPECT_EQ(stored("activePets"), ids({"builtin.kitten", b}));
}

TEST_F(ModelTest, DeletingTheKittenOnlyPutsItAway)
{
    makeApp();
    model->load();
    model->deletePet("builtin.kitten");
    EXPECT_TRUE(model->activeIDs().isEmpty());
    ASSERT_EQ(model->pets().size(), 1u);
    EXPECT_EQ(model->pets()[0]->id(), "builtin.kitten");
    EXPECT_EQ(stored("activePets"), ids({}));
}

TEST_F(ModelTest, HiddenIsStoredAndNewPetsStayHidden)
{
    makeApp();
    model->load();
    model->setHidden(true);
    EXPECT_EQ(stored("hidden"), QJsonValue(true));
    const auto pet = model->addPet(PixelImage(12, 10, RGBA{1, 2, 3, 255}), "Luna");
    PetController* luna = model->controller(pet->id());
    ASSERT_NE(luna, nullptr);
    EXPECT_FALSE(luna->window->isVisible());
    model->setHidden(false);
    EXPECT_TRUE(luna->window->isVisible());
}

TEST_F(ModelTest, NewPetGreetsAndPlaysHero)
{
    makeApp();
    model->load();
    const auto pet = model->addPet(PixelImage(12, 10, RGBA{1, 2, 3, 255}), "Luna");
    // The name is isolated: its direction marks cannot reorder the greeting.
    EXPECT_EQ(model->controller(pet->id())->bubbleText, QString::fromUtf8("Hi! I'm \u2068Luna\u2069!"));
    ASSERT_FALSE(player.played.empty());
    EXPECT_TRUE(player.played.back().source.endsWith("Hero.wav")) << player.played.back().source.toStdString();
    EXPECT_TRUE(stored("activePets").toArray().contains(pet->id()));
}

TEST_F(ModelTest, RenameTrimsBlanksAndIgnoresEmptyNames)
{
    const QString a = addStoredPet("Alpha");
    makeApp();
    model->load();
    model->rename(a, "  Luna \t");
    EXPECT_EQ(model->library().pet(a)->name(), "Luna");
    model->rename(a, " \t ");
    EXPECT_EQ(model->library().pet(a)->name(), "Luna");
    // Spaces of every kind, as the my-pets search trims them.
    model->rename(a, QString::fromUtf8("\u00A0\u2003\u3000"));
    EXPECT_EQ(model->library().pet(a)->name(), "Luna");
    model->rename(a, QString::fromUtf8("\u2003Nova\u00A0"));
    EXPECT_EQ(model->library().pet(a)->name(), "Nova");
}

} // namespace

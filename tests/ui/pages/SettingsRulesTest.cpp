/*
 * Tests the pure rules behind the settings page and the sound picker list, with no widgets. The
 * size, volume and percent helpers are checked as pairs, so a stored value goes through shownSize
 * or shownVolume first, and then through steppedSize or percentText. The sound tests fix the order
 * of the picker entries, the divider entries between groups, and how a stored value that is not on
 * the list is still shown.
 */
#include "store/Sound.h"
#include "ui/pages/SettingsRules.h"
#include "ui/pages/SoundChoices.h"

#include <gtest/gtest.h>

namespace Rules = zumbly::SettingsRules;
using zumbly::SoundChoice;

// The rows show the rule: a step of ten is clamped into 50 to 200. A size outside that range that
// moves back toward it is not clamped, as in 300 minus → 290, while 300 plus → 200 and 20 minus →
// 50.
TEST(SettingsRules, StepperMovesByTenWithin50To200)
{
    const struct {
        double shown;
        int direction;
        double stored;
    } cases[] = {
        {100, +1, 110}, {100, -1, 90},  {50, -1, 50},   {200, +1, 200}, {55, -1, 50},
        {55, +1, 65},   {300, -1, 290}, {300, +1, 200}, {20, +1, 30},   {20, -1, 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules::steppedSize(c.shown, c.direction), c.stored) << c.shown << " " << c.direction;
}

// shownSize keeps values from 10 to 400, 300 included, and clamps anything beyond. A huge stored
// size then shows 400 and steps down to 390.
TEST(SettingsRules, AbsurdStoredSizesShowWhatPetsAreDrawnAt)
{
    EXPECT_EQ(Rules::shownSize(105.7), 105.7);
    EXPECT_EQ(Rules::shownSize(300), 300);
    EXPECT_EQ(Rules::shownSize(1e308), 400);
    EXPECT_EQ(Rules::shownSize(-1e308), 10);
    EXPECT_EQ(Rules::steppedSize(Rules::shownSize(1e308), -1), 390) << "minus must move a huge size";
}

// Truncates toward zero: 99.9 → "99%", -0.4 → "0%", -12.9 → "-12%". A huge value prints as
// 1000000000000000%.
TEST(SettingsRules, PercentIsTheWholeNumberPart)
{
    const struct {
        double percent;
        const char* text;
    } cases[] = {
        {105.7, "105%"}, {100, "100%"}, {0.999 * 100, "99%"}, {1 * 100.0, "100%"},
        {0, "0%"},       {-0.4, "0%"},  {-12.9, "-12%"},     {1e300, "1000000000000000%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules::percentText(c.percent), c.text) << c.percent;
}

TEST(SettingsRules, VolumeShowsWithin0To1)
{
    EXPECT_EQ(Rules::shownVolume(0.6), 0.6);
    EXPECT_EQ(Rules::shownVolume(-3), 0);
    EXPECT_EQ(Rules::shownVolume(1e308), 1);
    EXPECT_EQ(Rules::percentText(Rules::shownVolume(-3) * 100), "0%");
}

// Index 3 is Never, which stores 0 minutes. Zero or negative minutes pick Never; any value not on
// the list gives -1.
TEST(SettingsRules, NapPickerEntries)
{
    const auto& choices = Rules::napChoices();
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(choices[0].title, "After 1 minute");
    EXPECT_EQ(choices[3].title, "Never");
    EXPECT_EQ(choices[3].minutes, 0);
    const struct {
        double minutes;
        int index;
    } cases[] = {{1, 0}, {5, 1}, {15, 2}, {0, 3}, {-3, 3}, {7, -1}, {1e308, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(Rules::napIndex(c.minutes), c.index) << c.minutes;
    // The title prints the minutes with no trailing zeros, so 7 gives "7" and 2.5 gives "2.5".
    EXPECT_EQ(Rules::napTitle(7), "After 7 minutes");
    EXPECT_EQ(Rules::napTitle(2.5), "After 2.5 minutes");
}

namespace {

// Divider entries have no title of their own, so they are shown as "--".
QStringList titles(const std::vector<SoundChoice>& choices)
{
    QStringList out;
    for (const SoundChoice& c : choices)
        out << (c.divider ? QStringLiteral("--") : c.title);
    return out;
}

} // namespace

// Order: None, a divider, the system sounds, and then, only when there are files, a second divider
// and the file names. Only the last extension is dropped, so "a.b.wav" shows as "a.b".
TEST(SoundChoices, NoneThenSystemSoundsThenAddedFiles)
{
    QStringList expected{"None", "--"};
    expected << zumbly::Sound::systemNames();
    const auto plain = zumbly::soundChoices({}, "system:Glass");
    EXPECT_EQ(titles(plain), expected) << "no second divider without files";
    EXPECT_EQ(plain[0].value, "none");
    EXPECT_EQ(plain[7].value, "system:Glass");

    const auto withFiles = zumbly::soundChoices({"a.b.wav", "meow.m4a"}, "file:meow.m4a");
    EXPECT_EQ(titles(withFiles), (expected + QStringList{"--", "a.b", "meow"}));
    EXPECT_EQ(withFiles.back().value, "file:meow.m4a");
    EXPECT_FALSE(withFiles.back().missing);
}

// A value not on the list is appended after a divider and flagged missing, keeping the stored
// value. The title uses the file stem or the system name, or "Unknown" when the value is empty.
TEST(SoundChoices, AValueNotOnTheListShowsAsMissing)
{
    const struct {
        QString value;
        QString title;
    } cases[] = {
        {"file:gone.mp3", "gone (missing)"},
        {"system:Chime", "Chime (missing)"},
        {"", "Unknown (missing)"},
    };
    for (const auto& c : cases) {
        const auto choices = zumbly::soundChoices({"meow.m4a"}, c.value);
        ASSERT_GE(choices.size(), 2u);
        EXPECT_TRUE(choices[choices.size() - 2].divider);
        EXPECT_EQ(choices.back().title, c.title);
        EXPECT_EQ(choices.back().value, c.value) << "the stored value is kept";
        EXPECT_TRUE(choices.back().missing);
    }
}

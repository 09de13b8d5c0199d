/*
 * Tests how Settings turns each raw JSON value in its key-value store into a typed setting. Each
 * test gets a fresh Settings over an empty MemoryKeyValueStore, installed as the shared instance.
 * Each case writes one raw value with put() and reads it back through the typed accessor. The
 * tables fix which JSON types each accessor takes as stored and which make it fall back to its
 * default, so a value of the wrong type gives the default instead of reaching the caller. The last
 * test checks the PetEvent table that the per-event message and sound defaults come from.
 */
#include "store/Settings.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using zumbly::MemoryKeyValueStore;
using zumbly::PetEvent;
using zumbly::Settings;

namespace {

// Writing this Undefined value stands for a key that was never set: every table pairs it with the
// accessor's default.
const QJsonValue kAbsent(QJsonValue::Undefined);

// store is declared before settings, so it already exists when settings is built from it and is
// destroyed only after settings is gone.
struct Fixture : ::testing::Test {
    MemoryKeyValueStore store;
    Settings settings{store};
    // Code that reaches the settings through Settings::shared() sees this test's store; TearDown
    // resets the pointer to null so nothing later reaches this destroyed fixture.
    void SetUp() override { Settings::setShared(&settings); }
    void TearDown() override { Settings::setShared(nullptr); }
    void put(const QString& key, const QJsonValue& v) { store.setValue(key, v); }
};

using SettingsRules = Fixture;

} // namespace

TEST_F(SettingsRules, BoolKeys)
{
    struct Case {
        QJsonValue stored;
        bool expected;
    };
    // Default true for all three keys; only Booleans and the numbers 0 and 1 count.
    const Case cases[] = {{kAbsent, true},      {false, false},         {true, true},  {0, false},
                          {1, true},            {2, true},              {0.5, true},   {QString("false"), true},
                          {QString(""), true},  {QJsonArray{}, true},   {QJsonValue::Null, true}};
    // One case table is run against all three Boolean accessors; the "sounds" key is read by
    // soundsOn(), not by a method of the same name.
    const std::pair<const char*, std::function<bool()>> keys[] = {
        {"roam", [&] { return settings.roam(); }},
        {"bubbles", [&] { return settings.bubbles(); }},
        {"sounds", [&] { return settings.soundsOn(); }},
    };
    for (const auto& [key, read] : keys) {
        for (const Case& c : cases) {
            // Each case overwrites the same key, so cases need no reset between them and their
            // order does not matter.
            put(key, c.stored);
            EXPECT_EQ(read(), c.expected) << key << " " << c.stored.toVariant().toString().toStdString();
        }
    }
}

// Any JSON number comes back exactly as stored, with no clamping (0, 300 and -3 pass through),
// while Booleans, strings and null give the key's default; for "volume" the string "7" reads as
// 0.6, not 7.
TEST_F(SettingsRules, DoubleKeys)
{
    struct Key {
        const char* key;
        double def;
        std::function<double()> read;
    };
    const Key keys[] = {
        {"napAfter", 5.0, [&] { return settings.napAfterMinutes(); }},
        {"sizePercent", 100.0, [&] { return settings.sizePercent(); }},
        {"volume", 0.6, [&] { return settings.volume(); }},
    };
    for (const Key& k : keys) {
        // The table is built inside the loop because its defaults come from the current key.
        const std::pair<QJsonValue, double> cases[] = {
            {kAbsent, k.def}, {0, 0.0},         {200, 200.0},       {50, 50.0},          {300, 300.0},
            {0.25, 0.25},     {-3, -3.0},       {true, k.def},      {QString("7"), k.def}, {QJsonValue::Null, k.def},
        };
        for (const auto& [stored, expected] : cases) {
            put(k.key, stored);
            EXPECT_EQ(k.read(), expected) << k.key << " " << stored.toVariant().toString().toStdString();
        }
    }
}

// Any string is taken as stored, the empty one included, so an empty string turns an event's
// message or sound off; a number falls back to the event's own default, not to a shared one.
TEST_F(SettingsRules, StringKeysPerEvent)
{
    for (PetEvent e : PetEvent::allCases()) {
        struct Case {
            QJsonValue stored;
            QString message;
            QString sound;
        };
        const Case cases[] = {
            {kAbsent, e.defaultMessage(), e.defaultSound()},
            {QString(""), "", ""},
            {QString("Yo!"), "Yo!", "Yo!"},
            {42, e.defaultMessage(), e.defaultSound()},
        };
        for (const Case& c : cases) {
            // The same raw value goes under both keys, so one table checks message() and sound()
            // together.
            put(Settings::messageKey(e), c.stored);
            put(Settings::soundKey(e), c.stored);
            EXPECT_EQ(settings.message(e), c.message) << e.rawValue().toStdString();
            EXPECT_EQ(settings.sound(e), c.sound) << e.rawValue().toStdString();
        }
    }
    // Key names are "msg." or "snd." followed by the event's raw value, case kept as in
    // "batteryLow".
    EXPECT_EQ(Settings::messageKey(PetEvent::hi), "msg.hi");
    EXPECT_EQ(Settings::soundKey(PetEvent::batteryLow), "snd.batteryLow");
}

// The stored text is split at line feeds, each line is trimmed of whitespace (Unicode spaces such
// as the no-break and em space included), and blank lines are dropped. An empty string gives an
// empty list rather than the defaults; only a non-string value brings the defaults back.
TEST_F(SettingsRules, Phrases)
{
    const QString defaults = Settings::defaultPhrases().join('\n');
    const std::pair<QJsonValue, QStringList> cases[] = {
        {kAbsent, Settings::defaultPhrases()},
        {QString("one\n\n  two  \n"), {"one", "two"}},
        {QString(""), {}},
        {QString("\t a b \t\n \n"), {"a b"}},
        // Only line feeds split; a carriage return is not a blank.
        {QString("x\r\ny"), {"x\r", "y"}},
        {QString::fromUtf8("\u00A0nbsp\u2003"), {"nbsp"}},
        {7, Settings::defaultPhrases()},
    };
    for (const auto& [stored, expected] : cases) {
        put("phrasesText", stored);
        EXPECT_EQ(settings.phrases(), expected) << stored.toString().toStdString();
    }
    // The default phrases are fixed in content and order, with their emoji spelled out as UTF-8
    // bytes.
    EXPECT_EQ(Settings::defaultPhrases(),
              (QStringList{QString::fromUtf8("Drink some water \xF0\x9F\x92\xA7"), "You're doing great!",
                           "Stretch break?", "*purr*", "What are we working on?",
                           QString::fromUtf8("I believe in you \xE2\x9C\xA8"), "Don't forget to blink!"}));
}

// Unlike the three Boolean keys, "hidden" defaults to false and also reads strings: "YES", "true"
// and "1" count as true, "no" and "0" as false, and an array as false.
TEST_F(SettingsRules, HiddenUsesTheLooseBoolConversion)
{
    const std::pair<QJsonValue, bool> cases[] = {
        {kAbsent, false},          {true, true},           {false, false},          {2, true},
        {0, false},                {QString("YES"), true}, {QString("true"), true}, {QString("1"), true},
        {QString("no"), false},    {QString("0"), false},  {QJsonArray{1}, false},
    };
    for (const auto& [stored, expected] : cases) {
        put("hidden", stored);
        EXPECT_EQ(settings.hidden(), expected) << stored.toVariant().toString().toStdString();
    }
}

// A missing value gives the single built-in kitten, but an empty array stays empty. One non-string
// element or a non-array value drops the whole list to the default instead of filtering out the
// bad element.
TEST_F(SettingsRules, ActivePets)
{
    const QStringList kitten{"builtin.kitten"};
    const std::pair<QJsonValue, QStringList> cases[] = {
        {kAbsent, kitten},
        {QJsonArray{}, {}},
        {QJsonArray{"A", "builtin.kitten"}, {"A", "builtin.kitten"}},
        {QJsonArray{"A", 1}, kitten},
        {QString("A"), kitten},
    };
    for (const auto& [stored, expected] : cases) {
        put("activePets", stored);
        EXPECT_EQ(settings.activePets(), expected);
    }
}

// Any integer is kept as stored, including 0 and values wider than 24 bits such as 0x1FF9F43; a
// fraction like 1.5 or a colour string gives the default 0xFF9F43.
TEST_F(SettingsRules, Accent)
{
    const std::pair<QJsonValue, qint64> cases[] = {
        {kAbsent, 0xFF9F43}, {0, 0}, {0x8EC9FF, 0x8EC9FF}, {0x1FF9F43, 0x1FF9F43}, {1.5, 0xFF9F43}, {QString("#fff"), 0xFF9F43},
    };
    for (const auto& [stored, expected] : cases) {
        put("accent", stored);
        EXPECT_EQ(settings.accent(), expected);
    }
}

// sizePercent() returns the stored number untouched, NaN and infinities included, while
// usableSizePercent() keeps finite values within 10..400 and maps non-finite ones to 100. For
// example 1e300 gives 400, and both -20 and 0 give 10.
TEST_F(SettingsRules, SizeIsStoredAsIsButUsedWithinLimits)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, double> cases[] = {
        {100, 100}, {50, 50}, {300, 300}, {1e300, 400}, {-20, 10}, {0, 10}, {inf, 100}, {-inf, 100}, {nan, 100},
    };
    for (const auto& [stored, usable] : cases) {
        put("sizePercent", stored);
        // NaN never equals itself, so that case is checked with isnan instead of EXPECT_EQ.
        if (std::isnan(stored))
            EXPECT_TRUE(std::isnan(settings.sizePercent()));
        else
            EXPECT_EQ(settings.sizePercent(), stored);
        EXPECT_EQ(settings.usableSizePercent(), usable) << stored;
    }
}

// The rows follow allCases() in order, so this checks the order of events as well as their raw
// value, id, texts and defaults, and that fromRawValue() maps every raw value back to its event.
TEST(PetEvent, TablesAreExact)
{
    struct Row {
        const char* raw;
        const char* title;
        const char* subtitle;
        const char* message;
        const char* sound;
    };
    // UTF-8 bytes spelled out, so the emoji and variation selectors are checked.
    const Row rows[] = {
        {"hi", "Hi", "When you click it", "Hey \xF0\x9F\x91\x8B", "system:Pop"},
        {"happy", "Happy", "When you rub the cursor on it", "Purrr~ \xE2\x9D\xA4\xEF\xB8\x8E", "system:Purr"},
        {"pickup", "Picked up", "While you drag it", "Put me down! \xF0\x9F\x98\xA0", "system:Tink"},
        {"drop", "Drop", "When it lands at the bottom", "", "system:Bottle"},
        {"cry", "Cry", "After a long fall", "Ow! That hurt \xF0\x9F\x98\xAD", "system:Funk"},
        {"wake", "Wake up", "When you come back to your computer", "You're back!", "system:Glass"},
        {"charging", "Charging", "When you plug in", "Charging {pct}% \xF0\x9F\x94\x8C", "system:Morse"},
        {"full", "Fully charged", "When it hits 100%", "All charged up! \xE2\x9A\xA1\xEF\xB8\x8F", "system:Hero"},
        {"batteryLow", "Battery low", "At 20% and 10%", "Battery at {pct}% \xF0\x9F\xAA\xAB", "system:Sosumi"},
    };
    // A fatal assert, so the index loop cannot run past the end of either list when the counts
    // differ.
    ASSERT_EQ(PetEvent::allCases().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const PetEvent e = PetEvent::allCases()[i];
        EXPECT_EQ(e.rawValue(), rows[i].raw);
        EXPECT_EQ(e.id(), rows[i].raw);
        EXPECT_EQ(e.title(), QString::fromUtf8(rows[i].title));
        EXPECT_EQ(e.subtitle(), QString::fromUtf8(rows[i].subtitle));
        EXPECT_EQ(e.defaultMessage().toUtf8(), QByteArray(rows[i].message)) << rows[i].raw;
        EXPECT_EQ(e.defaultSound(), rows[i].sound);
        EXPECT_EQ(PetEvent::fromRawValue(rows[i].raw), e);
    }
    // fromRawValue() takes only an exact raw value: other case, underscores, trailing spaces and
    // settings key names all give no event.
    for (const char* notAnEvent : {"", "Hi", "battery_low", "hi ", "msg.hi"})
        EXPECT_FALSE(PetEvent::fromRawValue(notAnEvent).has_value()) << notAnEvent;
}

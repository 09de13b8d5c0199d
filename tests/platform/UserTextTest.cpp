#include "platform/UserText.h"

#include <gtest/gtest.h>

namespace UserText = zumbly::UserText;

namespace {

// Letters built from a base and combining marks, emoji with modifiers,
// joiners and variation selectors: each is one character to a user.
const QString kCombined = QString::fromUtf8("e\u0301");             // é from e + acute
const QString kStacked = QString::fromUtf8("a\u0308\u0323");        // a + diaeresis + dot below
const QString kFamily = QString::fromUtf8("👩\u200d👩\u200d👧"); // joined with zero-width joiners
const QString kFlag = QString::fromUtf8("🇫🇷");
const QString kWave = QString::fromUtf8("👋🏽"); // with a skin-tone modifier
const QString kHeart = QString::fromUtf8("❤\uFE0E");

} // namespace

TEST(UserText, CountsUserPerceivedCharacters)
{
    const struct {
        QString text;
        qsizetype length;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {QString::fromUtf8("Hey 👋"), 5},
        {QString::fromUtf8("Purrr~ ❤︎"), 8},
        {kCombined, 1},
        {kStacked, 1},
        {kFamily, 1},
        {kFlag + kFlag, 2},
        {kWave, 1},
        {kHeart + "!", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserText::length(c.text), c.length) << c.text.toStdString();
}

TEST(UserText, LeftNeverSplitsACharacter)
{
    const QString thirty = QString(29, 'x');
    const struct {
        QString text;
        qsizetype count;
        QString expected;
    } cases[] = {
        {thirty + kFamily + "tail", 30, thirty + kFamily},
        {thirty + kStacked + kStacked, 30, thirty + kStacked},
        {thirty + kFlag + kFlag, 30, thirty + kFlag},
        {thirty + kWave, 30, thirty + kWave},
        {"short", 30, "short"},
        {"", 30, ""},
        {"abc", 0, ""},
    };
    for (const auto& c : cases) {
        const QString cut = UserText::left(c.text, c.count);
        EXPECT_EQ(cut, c.expected) << c.text.toStdString();
        EXPECT_LE(UserText::length(cut), c.count);
    }
}

TEST(UserText, CharactersAreWholeClusters)
{
    const struct {
        QString text;
        QStringList characters;
    } cases[] = {
        {"", {}},
        {"ab", {"a", "b"}},
        {kFlag + kFlag + kFamily + "x", {kFlag, kFlag, kFamily, "x"}},
        {kStacked + kCombined + " " + kWave, {kStacked, kCombined, " ", kWave}},
        {kHeart + "\r\n", {kHeart, "\r\n"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserText::characters(c.text), c.characters) << c.text.toStdString();
}

TEST(UserText, CanonicallyEquivalentFormsAreEqual)
{
    EXPECT_TRUE(UserText::canonicallyEqual(QString::fromUtf8("caf\u00e9"), "caf" + kCombined));
    EXPECT_TRUE(UserText::canonicallyEqual(QString::fromUtf8("\u1ea1\u0308"), QString::fromUtf8("a\u0323\u0308")));
    EXPECT_FALSE(UserText::canonicallyEqual("cafe", QString::fromUtf8("caf\u00e9")));
    // Compatibility forms are different text: the ligature is not "fi".
    EXPECT_FALSE(UserText::canonicallyEqual(QString::fromUtf8("\ufb01"), "fi"));
    // Presentation selectors are part of the text.
    EXPECT_FALSE(UserText::canonicallyEqual(QString::fromUtf8("❤\uFE0E"), QString::fromUtf8("❤\uFE0F")));
}

/*
 * Tests which grapheme clusters EmojiText draws in the colour emoji font, and how colourRuns
 * gathers neighbouring ones into format ranges over a string.
 */
#include "platform/EmojiText.h"

#include <gtest/gtest.h>

namespace EmojiText = zumbly::EmojiText;

TEST(EmojiText, AnEmojiThatAsksForColourIsDrawnInTheColourFont)
{
    // U+FE0F asks for emoji presentation and U+FE0E for text. Without either, each character takes
    // its Unicode default: emoji for U+26A1 and text for U+2764.
    const std::pair<const char*, bool> cases[] = {
        {"\u26A1\uFE0F", true},  // ⚡️ with the emoji selector
        {"\u26A1", true},        // shown as emoji by default
        {"\u26A1\uFE0E", false}, // asks for text
        {"\U0001F50C", true},    // 🔌
        {"\u2764\uFE0E", false}, // ❤︎ in "Purrr~ ❤︎"
        {"\u2764", false},       // text by default
        {"\u2764\uFE0F", true},
        {"1\uFE0F\u20E3", true},                           // keycap 1️⃣
        {"\U0001F1EB\U0001F1F7", true},                    // a flag
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", true}, // a family
        {"a", false},
        {"\u00E9", false},
    };
    for (const auto& [cluster, colour] : cases)
        EXPECT_EQ(EmojiText::isColourEmoji(QString::fromUtf8(cluster)), colour) << cluster;
}

TEST(EmojiText, RunsCoverNeighbouringEmojiTogether)
{
    const QString text = QString::fromUtf8("Hi \u26A1\uFE0F\U0001F50C ok \u2764\uFE0E \U0001F44B");
    // The two adjacent emoji after "Hi" form one run. The heart with U+FE0E is text and lies in no
    // run, and the wave makes the second run.
    const QList<QTextLayout::FormatRange> runs = EmojiText::colourRuns(text);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(text.mid(runs[0].start, runs[0].length), QString::fromUtf8("\u26A1\uFE0F\U0001F50C"));
    EXPECT_EQ(text.mid(runs[1].start, runs[1].length), QString::fromUtf8("\U0001F44B"));
    // The run's font families are exactly the colour family.
    EXPECT_EQ(runs[0].format.fontFamilies().toStringList(), QStringList{EmojiText::colourFamily()});
    // Text without emoji gives no runs at all.
    EXPECT_TRUE(EmojiText::colourRuns("Battery at 15%").isEmpty());
}

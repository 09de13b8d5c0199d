#include "store/PetName.h"

#include <gtest/gtest.h>

namespace PetName = zumbly::PetName;

namespace {

// Readable stand-ins for the invisible controls.
QString marks(QString s)
{
    const std::pair<char16_t, const char*> names[] = {
        {0x2066, "<LRI>"}, {0x2067, "<RLI>"}, {0x2068, "<FSI>"}, {0x2069, "<PDI>"}, {0x202E, "<RLO>"}, {0x2026, "…"},
    };
    for (const auto& [c, name] : names)
        s.replace(QChar(c), QString::fromUtf8(name));
    return s;
}

QString controls(QString s)
{
    const std::pair<const char*, char16_t> names[] = {
        {"<LRI>", 0x2066}, {"<RLI>", 0x2067}, {"<FSI>", 0x2068}, {"<PDI>", 0x2069}, {"<RLO>", 0x202E},
    };
    for (const auto& [name, c] : names)
        s.replace(QString::fromUtf8(name), QString(QChar(c)));
    return s;
}

TEST(PetName, IsolatedNamesOpenAndCloseExactlyOneRun)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Mochi", "<FSI>Mochi<PDI>"},
        {"", "<FSI><PDI>"},
        // An override inside the isolate ends with it.
        {"<RLO>evil", "<FSI><RLO>evil<PDI>"},
        // A stray pop would end our isolate early and let the rest leak out.
        {"<PDI><RLO>evil", "<FSI><RLO>evil<PDI>"},
        // An isolate the name opens is closed before ours.
        {"a<RLI>b", "<FSI>a<RLI>b<PDI><PDI>"},
        {"a<LRI>b<PDI>c<PDI>", "<FSI>a<LRI>b<PDI>c<PDI>"},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(marks(PetName::isolated(controls(QString::fromUtf8(name)))), QString::fromUtf8(shown)) << name;
}

// A tab would open a menu's shortcut column, a line break a second line.
TEST(PetName, ControlCharactersShowAsSpaces)
{
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"Tab\tby", "<FSI>Tab by<PDI>"},
        {u"Two\nlines\r", "<FSI>Two lines <PDI>"},
        {u"\x01\x1F\x7F\x85\x9F", "<FSI>     <PDI>"},
        // Joiners and direction marks are format characters, not controls.
        {u"a\u200Db\u200Fc", "<FSI>a\u200Db\u200Fc<PDI>"},
        // A joined emoji as pickers write it shows joined: the selector
        // before its joiner goes (the colour font joins only without it).
        {u"\u2764\uFE0F\u200D\U0001F525 \u2764\uFE0F", "<FSI>\u2764\u200D\U0001F525 \u2764\uFE0F<PDI>"},
    };
    for (const auto& [name, shown] : cases) {
        EXPECT_EQ(marks(PetName::isolated(QString::fromUtf16(name))), QString::fromUtf8(shown)) << shown;
        EXPECT_EQ(marks(PetName::forMenu(QString::fromUtf16(name))), QString::fromUtf8(shown)) << shown;
    }
}

TEST(PetName, ElisionCountsUserPerceivedCharacters)
{
    const QString family = QString::fromUtf8("👨‍👩‍👧"); // one character of five code points
    const std::tuple<QString, int, QString> cases[] = {
        {"Mochi", 5, "Mochi"},
        {"Mochi", 4, "Moc…"},
        {"Mochi", 1, "…"},
        {family + family + family, 3, family + family + family},
        {family + family + family + "x", 3, family + family + "…"},
        {"", 3, ""},
    };
    for (const auto& [name, max, shown] : cases)
        EXPECT_EQ(marks(PetName::elided(name, max)), shown) << name.toStdString() << " " << max;
}

} // namespace

/*
 * Checks BatteryWatch by passing a chain of readings through one watch and turning what update
 * returns for each reading into letters, so a whole sequence is compared as a single string. The
 * cases cover the low-battery warnings, the plug-in and full announcements, and what re-arms each
 * of them after a change of power.
 */
#include "app/BatteryWatch.h"

#include <QStringList>

#include <gtest/gtest.h>

using zumbly::BatteryReading;
using zumbly::BatteryWatch;

namespace {

// Readings as "15b" (15 % on battery) or "63p" (63 % on power); the result
// per reading as "-" (nothing) or letters: C plugged in, F full, L low.
QString run(const QString& readings)
{
    // One watch serves the whole string, so earlier readings shape later answers: in "100p 100p"
    // only the second reading says F.
    BatteryWatch watch;
    QStringList out;
    for (const QString& r : readings.split(' ')) {
        // For "15b", chopped(1) leaves "15", which becomes 15; a trailing 'p' means on power, and
        // any other letter means on battery.
        const BatteryReading reading{r.chopped(1).toInt(), r.endsWith('p')};
        QString said;
        // One reading can yield several moments, joined in update's order, so "CF" is plugged in
        // and then full.
        for (auto m : watch.update(reading))
            said += m == BatteryWatch::Moment::charging ? "C" : m == BatteryWatch::Moment::full ? "F" : "L";
        // "-" keeps a silent reading in its place, so the words still line up with the readings.
        out << (said.isEmpty() ? "-" : said);
    }
    return out.join(' ');
}

TEST(BatteryWatch, Sequences)
{
    const struct {
        const char* what;
        const char* readings;
        const char* said;
    } cases[] = {
        {"launch at 15 %: one warning, then the 10 % one, then silence", "15b 14b 11b 10b 9b 3b", "L - - L - -"},
        {"launch at 8 %: exactly one warning", "8b 7b 20b 5b", "L - - -"},
        {"above 20 % nothing", "21b 50b 100b", "- - -"},
        {"launch on power: no plug-in announcement", "63p 64p", "- -"},
        {"plugged in at 63 %, unplugging says nothing", "70b 63p 64p 64b", "- C - -"},
        {"full on power: announced at the second check, once", "100p 100p 100p", "- F -"},
        {"full again only after time on battery", "100p 100p 99b 100p 100p", "- F - CF -"},
        {"plugged in at 100 % after battery: both in one check", "100b 100p", "- CF"},
        {"above 100 counts as full", "101p 103p", "- F"},
        {"power re-arms both warnings", "19b 9b 30p 19b 9b", "L L C L L"},
        {"a brief stop on power between 20 and 10 re-arms the 20 % warning", "18b 18p 17b", "L C L"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.readings).toStdString(), c.said) << c.what;
}

TEST(BatteryWatch, FillReplacesEveryPlaceholder)
{
    EXPECT_EQ(BatteryWatch::fill("Battery at {pct}% 🪫", 15), "Battery at 15% 🪫");
    EXPECT_EQ(BatteryWatch::fill("{pct} and {pct}", 7), "7 and 7");
    EXPECT_EQ(BatteryWatch::fill("no placeholder", 7), "no placeholder");
}

} // namespace

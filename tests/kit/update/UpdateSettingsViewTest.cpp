/*
 * Tests the two text helpers of the settings view as pure functions of a phase or a time and an
 * explicit "now": the status line shown for each updater phase, and the relative wording of a past
 * time. Because "now" is passed in, the results never depend on the clock.
 */
#include "kit/update/UpdateSettingsView.h"

#include <gtest/gtest.h>

using namespace quorix;
using Phase = Updater::Phase;

TEST(UpdateSettingsView, StatusLinePerPhase)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    const UpdateFeed feed{"1.2", "https://x", {}, {}, {}};
    struct Case {
        Phase phase;
        std::optional<QDateTime> lastChecked;
        QString line;
    };
    // Idle is empty until a check has happened, then names its age. Percentages are truncated, not
    // rounded: 0.29 times 100 lands just under 29 and shows 28%, and 0.999 shows 99%, so 100%
    // appears only at exactly 1.0.
    const Case cases[] = {
        {Phase::idle(), std::nullopt, ""},
        {Phase::idle(), now.addSecs(-300), "Last checked 5 minutes ago."},
        {Phase::checking(), now, "Checking…"},
        {Phase::upToDate(), now, "You’re up to date."},
        {Phase::available(feed), now, "Version 1.2 is available."},
        {Phase::downloading(feed, 0), std::nullopt, "Downloading 1.2… 0%"},
        {Phase::downloading(feed, 0.29), std::nullopt, "Downloading 1.2… 28%"}, // 0.29 * 100 is just below 29
        {Phase::downloading(feed, 0.999), std::nullopt, "Downloading 1.2… 99%"},
        {Phase::downloading(feed, 1.0), std::nullopt, "Downloading 1.2… 100%"},
        {Phase::ready(feed), now, "Version 1.2 installs when you quit."},
        {Phase::failed("The download was incomplete."), now, "The download was incomplete."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateSettingsView::statusLine(c.phase, c.lastChecked, now), c.line) << c.line.toStdString();
}

TEST(UpdateSettingsView, RelativeTimeNamesRecentDays)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    // Boundaries: 59 seconds still counts in seconds while 60 becomes "1 minute". One day reads
    // "yesterday", 8 days "last week", 21 days "3 weeks", 40 days "last month" and 400 days "last
    // year". A time in the future reads "now" rather than a negative age.
    const std::pair<QDateTime, const char*> cases[] = {
        {now, "now"},
        {now.addSecs(-1), "1 second ago"},
        {now.addSecs(-59), "59 seconds ago"},
        {now.addSecs(-60), "1 minute ago"},
        {now.addSecs(-3 * 3600), "3 hours ago"},
        {now.addDays(-1), "yesterday"},
        {now.addDays(-3), "3 days ago"},
        {now.addDays(-8), "last week"},
        {now.addDays(-21), "3 weeks ago"},
        {now.addDays(-40), "last month"},
        {now.addDays(-400), "last year"},
        {now.addSecs(30), "now"},
    };
    for (const auto& [then, text] : cases)
        EXPECT_EQ(UpdateSettingsView::relativeTime(then, now), QString::fromUtf8(text)) << text;
}

// The user-input watch against the X server's own input, made by xdotool.
#include "platform/InputWatch.h"
#include "platform/X11Display.h"
#include "support/CapturedStandardError.h"
#include "support/Desktop.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <map>

using namespace zumbly;
using namespace zumbly::testing;

namespace {

void xdotool(const QStringList& args) { run("xdotool", args); }

// A move of the pointer by the user, there and back by turns. (A pointer
// warped to a point, as by `xdotool mousemove`, is no user input: the server
// sends no raw event for it.)
QStringList aMove()
{
    static int step = 0;
    const QString d = ++step % 2 ? "7" : "-7";
    return {"mousemove_relative", "--", d, d};
}

// Waits until the X server has sent this process every input event made so
// far: events come in order, so a move heard by a fresh watch comes after
// all of them.
void drainInput()
{
    InputWatch probe;
    QSignalSpy heard(&probe, &InputWatch::activity);
    probe.arm();
    xdotool(aMove());
    ASSERT_TRUE(waitFor([&] { return heard.count() > 0; }));
}

// This client's event masks on the root window, per device id.
std::map<uint16_t, uint32_t> rootSelections()
{
    xcb_connection_t* c = X11Display::connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::map<uint16_t, uint32_t> masks;
    auto* r = xcb_input_xi_get_selected_events_reply(c, xcb_input_xi_get_selected_events(c, root), nullptr);
    if (!r)
        return masks;
    for (auto it = xcb_input_xi_get_selected_events_masks_iterator(r); it.rem; xcb_input_event_mask_next(&it))
        masks[it.data->deviceid] = it.data->mask_len ? xcb_input_event_mask_mask(it.data)[0] : 0;
    std::free(r);
    return masks;
}

} // namespace

TEST(InputWatch, AnyUserInputIsToldOnceAndDisarms)
{
    const struct {
        const char* name;
        QList<QStringList> commands;
    } cases[] = {
        {"pointer move", {aMove()}},
        {"burst of moves", {aMove() + aMove() + aMove() + aMove() + aMove() + aMove()}},
        {"key press", {{"key", "shift"}}},
        {"button click", {{"click", "1"}}},
        {"scroll", {{"click", "5"}}},
    };
    const CapturedStandardError err;
    for (const auto& c : cases) {
        InputWatch watch;
        ASSERT_TRUE(watch.available());
        QSignalSpy activity(&watch, &InputWatch::activity);
        watch.arm();
        EXPECT_TRUE(watch.armed());
        for (const QStringList& command : c.commands)
            xdotool(command);
        EXPECT_TRUE(waitFor([&] { return activity.count() > 0; })) << c.name;
        EXPECT_FALSE(watch.armed()) << c.name;
        drainInput();
        EXPECT_EQ(activity.count(), 1) << c.name;
    }
    // Qt's XInput handling takes the raw events without a word.
    EXPECT_EQ(err.text(), QByteArray());
}

TEST(InputWatch, UnarmedOrDisarmedItTellsNothing)
{
    InputWatch watch;
    QSignalSpy activity(&watch, &InputWatch::activity);
    xdotool(aMove());
    watch.arm();
    watch.disarm();
    xdotool({"key", "shift"});
    drainInput();
    EXPECT_EQ(activity.count(), 0);
    EXPECT_FALSE(watch.armed());
}

TEST(InputWatch, RearmedAfterActivityTheNextMoveIsTold)
{
    InputWatch watch;
    QSignalSpy activity(&watch, &InputWatch::activity);
    for (int n = 1; n <= 2; ++n) {
        watch.arm();
        xdotool(aMove());
        EXPECT_TRUE(waitFor([&] { return activity.count() == n; })) << n;
    }
}

// Watches share the process's one selection: one that disarms leaves the
// others listening.
TEST(InputWatch, WatchesListenApart)
{
    InputWatch kept;
    QSignalSpy keptActivity(&kept, &InputWatch::activity);
    kept.arm();
    {
        InputWatch gone;
        gone.arm();
    }
    xdotool(aMove());
    EXPECT_TRUE(waitFor([&] { return keptActivity.count() == 1; }));
}

// Qt selects its own XInput events on the root window (device and hierarchy
// changes) for all devices; arming and disarming leave that selection as Qt
// made it, and disarming stops the listening.
TEST(InputWatch, ItListensOnlyWhileArmedAndLeavesQtsSelection)
{
    InputWatch watch;
    ASSERT_TRUE(watch.available());
    const auto qts = [] { return rootSelections().at(XCB_INPUT_DEVICE_ALL); };
    const auto ours = [] {
        const auto all = rootSelections();
        const auto it = all.find(XCB_INPUT_DEVICE_ALL_MASTER);
        return it == all.end() ? 0 : it->second;
    };
    const uint32_t before = qts();
    EXPECT_TRUE(before & XCB_INPUT_XI_EVENT_MASK_HIERARCHY);
    watch.arm();
    EXPECT_EQ(qts(), before);
    EXPECT_TRUE(ours() & XCB_INPUT_XI_EVENT_MASK_RAW_MOTION);
    watch.disarm();
    EXPECT_EQ(qts(), before);
    EXPECT_EQ(ours(), 0u);
}

/*
 * Checks that chooseMode returns photo mode only when element 1 is exactly "--photo" with two more
 * arguments, and export mode when it is exactly "--export" with one more. Any other list yields a
 * default CommandLine. Extra trailing arguments are dropped, and the argument after "--export" is
 * taken as given even when it looks like a switch.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using zumbly::CommandLine;
using Mode = CommandLine::Mode;

TEST(CommandLine, ChooseModeKnowsTheThreeForms)
{
    struct Case {
        QByteArrayList args;
        CommandLine expected;
    };
    const Case cases[] = {
        {{"zumbly"}, {}},
        {{"zumbly", "--photo", "in.jpg", "out.png"}, {Mode::photo, "in.jpg", "out.png"}},
        {{"zumbly", "--photo", "a", "b", "c"}, {Mode::photo, "a", "b"}},
        {{"zumbly", "--photo", "in.jpg"}, {}},
        {{"zumbly", "--photo"}, {}},
        {{"zumbly", "--export", "dir"}, {Mode::exportAssets, "dir", ""}},
        {{"zumbly", "--export", "d", "x", "y"}, {Mode::exportAssets, "d", ""}},
        {{"zumbly", "--export", "--photo", "a", "b"}, {Mode::exportAssets, "--photo", ""}},
        {{"zumbly", "--export"}, {}},
        {{"--photo", "--photo", "a", "b"}, {Mode::photo, "a", "b"}},       // element 0 plays no part
        {{"zumbly", "x", "--photo", "a", "b"}, {}},                       // only element 1 is a switch
        {{"zumbly", "--PHOTO", "a", "b"}, {}},
        {{"zumbly", "--photo=a", "b", "c"}, {}},
        {{"zumbly", "--photo", "dir/my photo.jpg", "../out.png"}, {Mode::photo, "dir/my photo.jpg", "../out.png"}},
        // Paths are bytes, also where they are not valid UTF-8 (Latin-1 "café").
        {{"zumbly", "--photo", "caf\xe9.jpg", "caf\xe9.png"}, {Mode::photo, "caf\xe9.jpg", "caf\xe9.png"}},
        {{}, {}},
    };
    // On failure the arguments, joined by spaces, name the case.
    for (const Case& c : cases)
        EXPECT_EQ(zumbly::chooseMode(c.args), c.expected) << c.args.join(' ').toStdString();
}

// The user-input watch where no X server can tell (the offscreen platform).
#include "platform/InputWatch.h"

#include <gtest/gtest.h>

using zumbly::InputWatch;

TEST(InputWatch, OffX11ItIsUnavailableAndNeverArms)
{
    InputWatch watch;
    EXPECT_FALSE(watch.available());
    watch.arm();
    EXPECT_FALSE(watch.armed());
    watch.disarm();
}

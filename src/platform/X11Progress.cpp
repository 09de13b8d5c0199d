#include "platform/X11Progress.h"

namespace zumbly::X11Progress {

namespace {
bool any = false;
unsigned int last = 0;
} // namespace

void replied(unsigned int sequence)
{
    // Sequence numbers wrap around; the later of two is the one ahead by
    // less than half the range.
    if (!any || static_cast<int>(sequence - last) > 0)
        last = sequence;
    any = true;
}

bool processed(unsigned int sequence) { return any && static_cast<int>(last - sequence) >= 0; }

} // namespace zumbly::X11Progress

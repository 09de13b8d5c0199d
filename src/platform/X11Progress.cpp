#include "platform/X11Progress.h"

#include <xcb/xcb.h>

#include <cstdlib>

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

void sync(xcb_connection_t* connection)
{
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(connection);
    std::free(xcb_get_input_focus_reply(connection, cookie, nullptr));
    replied(cookie.sequence);
}

} // namespace zumbly::X11Progress

/*
 * Serves the shared clock: the installed one when set, otherwise a process-wide steady clock.
 */
#include "platform/Clock.h"

namespace zumbly {

namespace {
SteadyClock g_steady;
Clock* g_clock = nullptr;
} // namespace

Clock& Clock::shared() { return g_clock ? *g_clock : g_steady; }
void Clock::setShared(Clock* clock) { g_clock = clock; }

} // namespace zumbly

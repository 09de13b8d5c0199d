/*
 * Serves the shared calendar: the installed one when set, otherwise a process-wide system calendar
 * that reads the hour from Qt's local time.
 */
#include "platform/Calendar.h"

#include <QTime>

namespace zumbly {

namespace {
SystemCalendar g_system;
Calendar* g_calendar = nullptr;
} // namespace

Calendar& Calendar::shared() { return g_calendar ? *g_calendar : g_system; }
void Calendar::setShared(Calendar* calendar) { g_calendar = calendar; }

int SystemCalendar::currentHour() const { return QTime::currentTime().hour(); }

} // namespace zumbly

/*
 * Serves the shared cursor, which defaults to a process-wide system cursor; that cursor converts
 * Qt's global cursor position into y-up points through the shared Screens.
 */
#include "platform/Cursor.h"

#include "platform/Screens.h"

#include <QCursor>

namespace zumbly {

namespace {
SystemCursor g_system;
Cursor* g_cursor = nullptr;
} // namespace

Cursor& Cursor::shared() { return g_cursor ? *g_cursor : g_system; }
void Cursor::setShared(Cursor* cursor) { g_cursor = cursor; }

QPointF SystemCursor::location() const { return Screens::shared().fromQt(QPointF(QCursor::pos())); }

} // namespace zumbly

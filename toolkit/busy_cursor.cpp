#include "toolkit/busy_cursor.h"

#include <QGuiApplication>
#include <QCursor>

namespace led {

BusyCursor::BusyCursor(qsizetype characters) : shown_(characters >= Threshold)
{
    // The platform sets the cursor at once (X11 flushes the request), so it shows although
    // the event loop does not run until the work is done.
    if (shown_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    if (shown_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace led

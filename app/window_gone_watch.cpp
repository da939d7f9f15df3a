#include "app/window_gone_watch.h"

#include <QCoreApplication>
#include <xcb/xcb.h>

namespace led {

bool WindowGoneWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & 0x7F;
    if (type == 0) {
        // Hiding and destroying the gone window later fail with BadWindow (or BadDrawable
        // for a paint still on its way); those are expected.
        const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
        return goneId_ != 0 && error->resource_id == goneId_;
    }
    if (type != XCB_DESTROY_NOTIFY || goneId_ != 0 || window_.isNull()) return false;
    const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
    if (!window_->testAttribute(Qt::WA_WState_Created) || destroyed->window != window_->winId()) return false;
    // Qt destroys its windows itself only after unmapping them and never while they are
    // still the one shown; a destroy of the shown window came from outside.
    if (!window_->isVisible()) return false;
    goneId_ = destroyed->window;
    QCoreApplication::exit(0);
    return false;
}

}  // namespace led

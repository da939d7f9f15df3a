#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

namespace led {

// Ends the application's event loops with status 0 when another program destroys the
// native X11 window of `window` (XDestroyWindow), which would otherwise leave the process
// running without a window. The errors the window system reports afterwards for that
// window, when Qt hides or destroys it in turn, are expected and not printed. Does nothing
// on other platforms. Install on the application with installNativeEventFilter().
class WindowGoneWatch : public QAbstractNativeEventFilter {
public:
    explicit WindowGoneWatch(QWidget* window) : window_(window) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QPointer<QWidget> window_;
    quint32 goneId_ = 0;
};

}  // namespace led

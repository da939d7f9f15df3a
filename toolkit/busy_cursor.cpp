#include "toolkit/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "toolkit/xcb_support.h"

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

namespace {

// The watch of X11's cursor font, which Qt also shows for Qt::WaitCursor where the cursor
// theme has none.
constexpr std::uint16_t WatchGlyph = 150;

// Sets the watch on the windows over the connection, which libxcb lets any thread use.
// Checked requests: a failure (a window gone meanwhile) comes back here, not to Qt.
void ShowWatch(xcb_connection_t* connection, const std::vector<xcb_window_t>& windows)
{
    const xcb_font_t font = xcb_generate_id(connection);
    const char name[] = "cursor";
    free(xcb_request_check(connection, xcb_open_font_checked(connection, font, sizeof name - 1, name)));
    const xcb_cursor_t cursor = xcb_generate_id(connection);
    free(xcb_request_check(
        connection, xcb_create_glyph_cursor_checked(connection, cursor, font, font, WatchGlyph, WatchGlyph + 1, 0, 0, 0,
                                                    0xFFFF, 0xFFFF, 0xFFFF)));
    for (const xcb_window_t window : windows)
        free(xcb_request_check(connection,
                               xcb_change_window_attributes_checked(connection, window, XCB_CW_CURSOR, &cursor)));
    // The windows keep the cursor until Qt sets theirs again.
    xcb_free_cursor(connection, cursor);
    xcb_close_font(connection, font);
    xcb_flush(connection);
}

}  // namespace

class BusyWait::Watch {
public:
    Watch(xcb_connection_t* connection, std::vector<xcb_window_t> windows)
        : thread_([this, connection, windows = std::move(windows)] {
              std::unique_lock lock(mutex_);
              if (ended_.wait_for(lock, std::chrono::milliseconds(WaitThresholdMs), [this] { return over_; })) return;
              ShowWatch(connection, windows);
              shown_ = true;
          })
    {}
    ~Watch()
    {
        {
            const std::lock_guard lock(mutex_);
            over_ = true;
        }
        ended_.notify_one();
        thread_.join();
        // Qt's own cursors back on every window (the override's, while one is set).
        if (shown_) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            QGuiApplication::restoreOverrideCursor();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool over_ = false;
    bool shown_ = false;
    std::thread thread_;
};

BusyWait::BusyWait()
{
    xcb_connection_t* const connection = ApplicationX11Connection();
    if (connection == nullptr) return;
    std::vector<xcb_window_t> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && window->handle() != nullptr) windows.push_back(xcb_window_t(window->winId()));
    if (!windows.empty()) watch_ = std::make_unique<Watch>(connection, std::move(windows));
}

BusyWait::~BusyWait() = default;

BusyWhileLoopRuns::BusyWhileLoopRuns()
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        shown_ = true;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    });
    timer_.start(BusyWait::WaitThresholdMs);
}

BusyWhileLoopRuns::~BusyWhileLoopRuns()
{
    if (shown_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace led

#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

class QTimer;
class QWidget;

namespace led {

// Gives a top-level widget the outer geometry it was designed with (its frame's place and
// size, screen pixels), on the free area of its screen. Made once for the widget, which it
// watches and which owns it; nothing else is to be called.
//
// Until a window manager has framed the widget, its client area takes the designed geometry
// (where the platform lets programs place their windows: not on Wayland), moved onto the
// screen's free area (FitFrameToArea) where that is too small for the design. Once the frame
// is known (FrameMargins), the client area is shrunk by the frame so that the outer geometry
// is the designed one, never below minimumClient at the designed place; on a smaller screen
// the outer geometry is the fitted one. A window manager frames a window some time after it
// is shown, and may publish its frame last or take another geometry than asked for while it
// maps the window, so the fitting looks again at every move, every resize and every tick of
// a wait of WaitTicks ticks of TickMs, counted on a running event loop; afterwards a late
// frame no longer moves the window the user works with. Without a window manager there is no
// frame: the client area is the outer geometry.
class WindowFit : public QObject {
    Q_OBJECT
public:
    static constexpr int TickMs = 100;
    static constexpr int WaitTicks = 30;

    // Requires: window is a top-level widget, not shown yet (checked with Q_ASSERT).
    WindowFit(QWidget* window, const QRect& designed, const QSize& minimumClient);

    // The outer geometry the window is to have on the free area of its screen now.
    QRect frameOnScreen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State { NotShown, Waiting, Placed, Done };

    void shown();
    void fit();
    void place(const QMargins& frame);
    void waitTick();

    QWidget* window_;
    QRect designed_;
    QSize minimumClient_;
    State state_ = State::NotShown;
    QRect target_;  // the outer geometry asked for once the frame was known
    QTimer* wait_ = nullptr;
    int ticks_ = 0;
};

}  // namespace led

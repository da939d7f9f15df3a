#include "toolkit/window_fit.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "toolkit/window_position.h"

namespace led {

WindowFit::WindowFit(QWidget* window, const QRect& designed, const QSize& minimumClient)
    : QObject(window), window_(window), designed_(designed), minimumClient_(minimumClient)
{
    Q_ASSERT(window != nullptr && window->isWindow() && !window->isVisible());
    // With no frame known yet, the client area takes the designed geometry; once a window
    // manager has framed the window, the fitting takes the frame off.
    PlaceWindowWhereHonoured(window_, designed_);
    window_->installEventFilter(this);
}

QRect WindowFit::frameOnScreen() const
{
    // The screen the window opens on; its free area, less panels and docks.
    const QScreen* where = window_->screen();
    return FitFrameToArea(designed_, where ? where->availableGeometry() : QRect());
}

bool WindowFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show: shown(); break;
        case QEvent::Move:
        case QEvent::Resize: fit(); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowFit::shown()
{
    if (state_ != State::NotShown) return;
    state_ = State::Waiting;
    // On a screen too small for the designed place, the window goes onto the screen before it
    // is mapped; the frame, not known yet, is taken off once it is.
    if (const QRect outer = frameOnScreen(); outer != designed_) PlaceWindowWhereHonoured(window_, outer);
    // A window manager frames the window some time after it is shown: it reparents it and
    // publishes the frame (_NET_FRAME_EXTENTS), or, where it publishes none, the frame window
    // it was put into gives the frame away. Either moves the client area, so the fitting
    // waits for the moves and resizes that follow; the frame may also be known at once.
    QTimer::singleShot(0, this, &WindowFit::fit);
    // The wait is counted in ticks: a start-up that holds the loop up (the accessibility bus
    // being started, a loaded machine) does not use it up unseen.
    wait_ = new QTimer(this);
    wait_->setObjectName(QStringLiteral("FrameWait"));
    wait_->setInterval(TickMs);
    connect(wait_, &QTimer::timeout, this, &WindowFit::waitTick);
    wait_->start();
}

void WindowFit::waitTick()
{
    fit();
    // The frame is measured anew each tick: a window manager may still change it, or may
    // have taken another geometry than the one asked for while it mapped the window.
    if (state_ == State::Placed) {
        if (const auto frame = FrameMargins(*window_); frame && window_->geometry().marginsAdded(*frame) != target_)
            place(*frame);
    }
    if (++ticks_ < WaitTicks) return;
    state_ = State::Done;
    wait_->deleteLater();
    wait_ = nullptr;
}

void WindowFit::fit()
{
    if (state_ != State::Waiting) return;
    // The designed size is the outer size: shrink the client area by the frame so that the
    // outer size matches, never below minimumClient, and put the frame where designed. On a
    // smaller screen the frame fits the screen instead.
    const auto frame = FrameMargins(*window_);
    if (!frame || frame->isNull()) return;
    state_ = State::Placed;
    target_ = frameOnScreen();
    place(*frame);
}

void WindowFit::place(const QMargins& frame)
{
    QRect client = target_.marginsRemoved(frame);
    if (target_ == designed_) client.setSize(client.size().expandedTo(minimumClient_));
    PlaceWindowWhereHonoured(window_, client);
}

}  // namespace led

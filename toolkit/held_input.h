#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

namespace led {

// Holds back the user's input to one window while it lives (a paste arriving in the
// background): keys, mouse buttons, the wheel and drags do not reach the window, and no
// shortcut fires; Escape instead calls `onEscape`. Everything else (painting, timers, the
// window manager's messages, other windows such as a message box) goes on. release() then
// delivers what was held, in the order it came, to where it was going.
class InputHold : public QObject {
public:
    InputHold(QWidget* window, std::function<void()> onEscape);
    // Drops what is held.
    ~InputHold() override;

    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    // Ends the hold and delivers the held input. Where that input starts a new hold (a second
    // paste), the rest waits in the new hold.
    void release();

    // How many events are held.
    std::size_t held() const { return held_.size(); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    struct Held {
        QPointer<QObject> receiver;
        std::function<std::unique_ptr<QEvent>()> make;  // the event, made as it is delivered
    };
    bool belongs(QObject* receiver) const;

    QPointer<QWidget> window_;
    std::function<void()> onEscape_;
    std::deque<Held> held_;
    bool holding_ = true;
};

}  // namespace led

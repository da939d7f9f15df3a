#pragma once

#include <QObject>
#include <QTimer>

namespace led {

// A repeating timer with the enabled/interval semantics the program's handlers rely on:
// enabling an enabled timer and setting the interval it already has change nothing, so a
// running countdown is never restarted by them; a new interval restarts the countdown of a
// running timer. Ticks use a precise Qt timer. Interval in milliseconds.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    int interval() const { return interval_; }
    void setInterval(int ms);

    // Milliseconds until the next tick, or -1 while no countdown runs.
    int remainingTime() const { return timer_.remainingTime(); }

signals:
    void timeout();

private:
    QTimer timer_;
    bool enabled_ = false;
    int interval_ = 1000;
};

}  // namespace led

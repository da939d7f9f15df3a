#pragma once

#include <QObject>
#include <functional>
#include <vector>

class QSocketNotifier;

namespace led {

// Turns SIGTERM, SIGINT and SIGHUP into a call of `onSignal` on the thread that owns this
// object, from its event loop. The signal handler only writes one byte into a socket pair
// (async-signal-safe); a QSocketNotifier reads it. A signal that arrives before the event
// loop runs is handled once it does. A signal that was ignored when the program started
// (nohup, a background job of a shell without job control) stays ignored. One instance
// per process; the default actions come back when it is destroyed. When the socket pair or
// the handlers cannot be set up, the signals keep their default actions.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~QuitSignals() override;

    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void readSignal();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<int> handled_;
};

}  // namespace led

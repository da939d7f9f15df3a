/*
 * Gives waits in which nothing should happen an end that can be observed: a marker event shows
 * that the queue was worked off, a counting timer that the intervals have passed. The timer wait
 * finishes with the marker wait, so either can make it fail.
 */
#include "support/event_wait.h"

#include <limits>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QTimer>

namespace ledtest {

namespace {

const QEvent::Type MarkerType = QEvent::Type(QEvent::registerEventType());

class Marker : public QObject {
public:
    bool arrived = false;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == MarkerType) {
            arrived = true;
            return true;
        }
        return QObject::event(e);
    }
};

}  // namespace

bool DrainPostedEvents(int rounds, int timeoutMs)
{
    Marker marker;
    for (int round = 0; round < rounds; ++round) {
        // Without the reset, the second round would end at once on the first round's arrival.
        marker.arrived = false;
        QCoreApplication::postEvent(&marker, new QEvent(MarkerType), std::numeric_limits<int>::min());
        if (!QTest::qWaitFor([&] { return marker.arrived; }, timeoutMs)) return false;
    }
    return true;
}

qint64 LetTimerIntervalsPass(int intervalMs, int count, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer reference;
    reference.setTimerType(Qt::PreciseTimer);
    reference.setInterval(intervalMs);
    int fired = 0;
    QObject::connect(&reference, &QTimer::timeout, [&fired] { ++fired; });
    reference.start();
    if (!QTest::qWaitFor([&] { return fired >= count; }, timeoutMs)) return -1;
    reference.stop();
    // Runs on its own default limits, 2 rounds of up to 30000 ms each, so the call can outlast
    // timeoutMs.
    if (!DrainPostedEvents()) return -1;
    return clock.elapsed();
}

}  // namespace ledtest

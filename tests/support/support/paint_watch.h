#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <vector>

#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;

// Waiting until widgets have been painted, for benchmarks that time an action until the
// user could see its result.
namespace ledtest {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start);

// How long a wait for a paint lasts before it gives up.
inline constexpr double GiveUpMs = 120'000;

// Notes which of the watched widgets have received a paint event since it was made.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::initializer_list<QWidget*> widgets);
    ~PaintWatch() override;
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    bool allPainted() const;

    // Processes events until every watched widget has been painted, or until GiveUpMs have
    // passed since `since`; true when all were painted.
    bool processEventsUntilAllPainted(Clock::time_point since) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QWidget>> widgets_;
    std::vector<bool> seen_;
};

// Runs the action, processes events until every watched widget has been painted and then
// until the queue is drained. Returns the milliseconds from the start of the action, or -1
// when some widget was not painted within GiveUpMs.
double TimeUntilPainted(const std::function<void()>& action, std::initializer_list<QWidget*> watched);

}  // namespace ledtest

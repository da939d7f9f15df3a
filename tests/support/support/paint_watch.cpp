/*
 * Times an action until its result has been painted. TimeUntilPainted installs a PaintWatch before
 * it runs the action, so paints during the action count too, then processes events until each
 * watched widget is marked or the time limit is reached.
 */
#include "support/paint_watch.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace ledtest {

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

PaintWatch::PaintWatch(std::initializer_list<QWidget*> widgets)
    : widgets_(widgets.begin(), widgets.end()), seen_(widgets_.size(), false)
{
    for (QWidget* w : widgets) w->installEventFilter(this);
}

PaintWatch::~PaintWatch()
{
    // A QPointer turns null when its widget is destroyed, so widgets that died during the watch
    // are skipped.
    for (const QPointer<QWidget>& w : widgets_)
        if (w) w->removeEventFilter(this);
}

bool PaintWatch::allPainted() const
{
    return std::all_of(seen_.begin(), seen_.end(), [](bool s) { return s; });
}

bool PaintWatch::processEventsUntilAllPainted(Clock::time_point since) const
{
    while (!allPainted()) {
        if (MsSince(since) >= GiveUpMs) return false;
        QApplication::processEvents();
    }
    return true;
}

bool PaintWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        for (std::size_t i = 0; i < widgets_.size(); ++i)
            if (widgets_[i] == watched) seen_[i] = true;
    // Returning false passes the event on, so the widget still paints itself.
    return false;
}

double TimeUntilPainted(const std::function<void()>& action, std::initializer_list<QWidget*> watched)
{
    PaintWatch watch(watched);
    const Clock::time_point start = Clock::now();
    action();
    if (!watch.processEventsUntilAllPainted(start)) return -1;
    QApplication::processEvents();
    return MsSince(start);
}

}  // namespace ledtest

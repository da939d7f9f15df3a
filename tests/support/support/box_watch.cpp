/*
 * A 5 ms timer polls for a modal message box while the action may still be blocked inside it.
 */
#include "support/box_watch.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

QString BoxTextDuring(const std::function<void()>& action, int waitMs)
{
    QString seen;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        timer.stop();
        // The separator keeps this non-empty even for a blank box, so empty means none was found.
        seen = box->windowTitle() + QLatin1Char('|') + box->text();
        box->close();
    });
    timer.start();
    if (action) action();
    if (seen.isEmpty() && waitMs > 0 && !QTest::qWaitFor([&] { return !seen.isEmpty(); }, waitMs)) return QString();
    return seen;
}

#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "support/event_wait.h"
#include "ui/Unit1.h"

// Replaces `form` by a fresh main window, shown and active, with the module-level strings
// empty as at program start (FormCreate sets the rest).
inline void ShowFreshForm(std::unique_ptr<TForm1>& form)
{
    form.reset();
    CleanText.clear();
    MatrixSource.clear();
    RowPattern = {};
    form = std::make_unique<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

// Runs `action` once, as soon as a modal dialog is open, from inside the dialog's event
// loop. The watch is a timer owned by `context`: it ends once the action has run, or with
// `context` when no dialog ever opens, so it never reaches into a later test.
inline void WhenModalOpens(QObject* context, std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer(context);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        timer->stop();
        // The action may spin event loops of its own; it runs from a copy so that nothing
        // it uses belongs to the timer that is on its way out.
        const std::function<void(QWidget*)> run = action;
        timer->deleteLater();
        run(modal);
    });
    timer->start();
}

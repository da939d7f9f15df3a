// A whole program run that ends by closing the main window in the middle of something:
// QApplication, the real TForm1 and its event loop, scripted with single-shot timers.
// The scenario is the first argument; the program prints what it saw, one "key=value" per
// line, and returns what QApplication::exec() returned, like the real program's main().
//
//   sweep-close-button   a sweep runs; "Schließen" is clicked
//   sweep-close-command  a sweep runs; the window's own close command arrives
//   box-close-command    a sweep runs and the "Achtung" box is open; the main window's
//                        platform window is closed (QWindow::close)
//   box-close-program    a sweep runs and the box is open; the window is closed by a call
//                        to QWidget::close()
//   box-enter-then-close a sweep runs and the box is open; Enter closes the box, then the
//                        window's close command arrives
//   running-close-button a sweep runs, the road is walked and the running light started;
//                        "Schließen" is clicked
//   running-close-command the same, and the window's own close command arrives
//
// A watchdog ends a run that does not finish by itself with status 2, after printing what
// was still open.

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "support/keys.h"
#include "toolkit/timer.h"
#include "ui/Unit1.h"
#include "ui/qt_german.h"
#include "window_test_support.h"

namespace {

void Report(const char* key, long long value)
{
    std::printf("%s=%lld\n", key, value);
    std::fflush(stdout);
}

// The close command of a window through its platform window, the way the window system's
// close button ends up. Qt lets it through even while a modal dialog blocks the window,
// because it comes from QWindow::close().
void CloseCommand(QWidget* window)
{
    window->windowHandle()->close();
}

// Runs `action` from the event loop once `ready` holds, looking every 5 ms (the watchdog ends
// a scenario whose state never comes).
void When(QObject* context, std::function<bool()> ready, std::function<void()> action)
{
    auto* look = new QTimer(context);
    look->setInterval(5);
    QObject::connect(look, &QTimer::timeout, look, [look, ready = std::move(ready), action = std::move(action)] {
        if (!ready()) return;
        look->stop();
        // The action may spin event loops of its own; it runs from a copy.
        const std::function<void()> run = action;
        look->deleteLater();
        run();
    });
    look->start();
}

// The sweep has lit a few columns.
bool SweepLitSome()
{
    return TestColumn > 3;
}

// Opens the "Achtung" box the way the user does: an empty Memo1 and a click on clean.
void OpenEmptyInputBox(TForm1& form)
{
    form.Memo1->clear();
    QTimer::singleShot(0, form.BitBtn1, [&form] { form.BitBtn1->click(); });
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    led::InstallGermanQtStrings(app);
    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    int exitCode = 0;
    {
        TForm1 form;
        form.show();

        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&form] {
            QWidget* modal = QApplication::activeModalWidget();
            Report("watchdog", 1);
            Report("watchdog-main-visible", form.isVisible());
            Report("watchdog-modal-open", modal != nullptr && modal->isVisible());
            std::_Exit(2);
        });
        watchdog.start(20000);

        // Every scenario starts with a sweep at 10 ms and lets it light some columns first.
        form.Button1->click();
        Report("sweep-started", form.Timer1->enabled());

        if (scenario == QLatin1String("sweep-close-button") || scenario == QLatin1String("sweep-close-command")) {
            When(&form, SweepLitSome, [&form, scenario] {
                Report("columns-before-close", TestColumn - 1);
                if (scenario == QLatin1String("sweep-close-button"))
                    form.BitBtn3->click();
                else
                    CloseCommand(&form);
                Report("main-visible-after-close", form.isVisible());
            });
        } else if (scenario == QLatin1String("running-close-button") ||
                   scenario == QLatin1String("running-close-command")) {
            When(&form, SweepLitSome, [&form, scenario] {
                form.BitBtn1->click();
                form.BitBtn2->click();
                form.BitBtn4->click();
                form.BitBtn5->click();
                // The running light has shown a step.
                When(
                    &form, [&form] { return form.RunningLight1->step() >= 1; },
                    [&form, scenario] {
                        Report("running-before-close", form.RunningLight1->running());
                        Report("steps-before-close-ok", form.RunningLight1->step() >= 1);
                        if (scenario == QLatin1String("running-close-button"))
                            form.BitBtn3->click();
                        else
                            CloseCommand(&form);
                        Report("running-after-close", form.RunningLight1->running());
                        Report("main-visible-after-close", form.isVisible());
                    });
            });
        } else if (scenario == QLatin1String("box-close-command") || scenario == QLatin1String("box-close-program")) {
            When(&form, SweepLitSome, [&form, scenario] {
                WhenModalOpens(&form, [&form, scenario](QWidget* box) {
                    Report("box-open", qobject_cast<QMessageBox*>(box) != nullptr);
                    QPointer<QWidget> guard(box);
                    if (scenario == QLatin1String("box-close-command"))
                        CloseCommand(&form);
                    else
                        form.close();
                    QApplication::processEvents();
                    Report("main-visible-after-close", form.isVisible());
                    Report("box-open-after-close", guard && guard->isVisible());
                });
                OpenEmptyInputBox(form);
            });
        } else if (scenario == QLatin1String("box-enter-then-close")) {
            When(&form, SweepLitSome, [&form] {
                WhenModalOpens(&form, [&form](QWidget* box) {
                    Report("box-open", qobject_cast<QMessageBox*>(box) != nullptr);
                    const int columnAtOpen = TestColumn;
                    // The user answers the box once the sweep has gone on behind it (or ended).
                    When(
                        box,
                        [&form, columnAtOpen] { return int(TestColumn) > columnAtOpen || !form.Timer1->enabled(); },
                        [&form, box, columnAtOpen] {
                            Report("sweep-went-on-behind-box", TestColumn > columnAtOpen || !form.Timer1->enabled());
                            ledtest::PressKeyIn(box, Qt::Key_Return);
                            // Back in the window's own loop once the clean handler has returned and
                            // the box has gone.
                            When(
                                &form, [] { return QApplication::activeModalWidget() == nullptr; },
                                [&form] {
                                    Report("modal-open-before-close", QApplication::activeModalWidget() != nullptr);
                                    CloseCommand(&form);
                                    Report("main-visible-after-close", form.isVisible());
                                });
                        });
                });
                OpenEmptyInputBox(form);
            });
        } else {
            Report("unknown-scenario", 1);
            return 64;
        }

        exitCode = QApplication::exec();
        Report("exec-returned", exitCode);
        Report("timer-enabled-at-exit", form.Timer1->enabled());
        Report("running-at-exit", form.RunningLight1->running());
        watchdog.stop();
    }
    // The window is gone with its lamps; a tick now would touch destroyed lamps.
    Report("lamp-grid-cleared", LampGrid == nullptr);
    return exitCode;
}

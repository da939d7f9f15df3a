#include "app/program.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QObject>
#include <QTimer>
#include <memory>

#include "app/display_check.h"
#include "app/font_config_preload.h"
#include "app/font_notice_filter.h"
#include "app/quit_signals.h"
#include "app/window_gone_watch.h"
#include "ui/Unit1.h"
#include "ui/qt_german.h"

namespace led {

namespace {

// The SVG where Qt's SVG icon engine is installed, sharp at every size a desktop asks for;
// without the engine the 64-pixel PNG beside it. Parsing the SVG and loading the engine's
// plugin take longer than the rest of the first paint's own work, so this waits for it.
void SetWindowIcon()
{
    QIcon icon(QStringLiteral(":/led-matrix.svg"));
    icon.addFile(QStringLiteral(":/led-matrix.png"));
    QApplication::setWindowIcon(icon);
}

// Runs `then` once, after the event in which a widget of `window` is first painted has been
// handled: the window's content covers the window, so the window itself may paint nothing.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* window, std::function<void()> then) : window_(window), then_(std::move(then))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, std::move(then_));
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> then_;
};

}  // namespace

int RunProgram(int& argc, char** argv, const BeforeShow& beforeShow)
{
    // Qt connects its bridge to the accessibility bus only while the application starts, and
    // only when a screen reader runs then. Kept on, a screen reader started later finds the
    // window as one started before it does. A value the user set is kept.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // Keeps Qt's notice about fonts without shaping for a pasted script off stderr.
    InstallFontNoticeFilter();
    // The font configuration loads while the display is opened; without a display the
    // program ends here, before any thread is started.
    ExitIfNoDisplaySet();
    FontConfigPreload fontConfig;
    const std::unique_ptr<QApplication> app(CreateApplicationOrExit(argc, argv));
    QApplication::setApplicationName(QStringLiteral("led-matrix"));
    // Lets a Wayland compositor find the desktop entry, and with it the icon and the name;
    // it must be known before the window is made.
    QGuiApplication::setDesktopFileName(QStringLiteral(LED_APP_ID));
    InstallGermanQtStrings(*app);

    // The window's first font is looked up in its constructor.
    fontConfig.wait();
    TForm1 Form1;
    // SIGTERM at logout, Ctrl+C in a terminal and a closed terminal close the window as its
    // close button does, so the program ends normally with status 0.
    QuitSignals quitSignals([&Form1] { Form1.close(); });
    WindowGoneWatch windowGone(&Form1);
    app->installNativeEventFilter(&windowGone);
    const AfterFirstPaint icon(&Form1, SetWindowIcon);
    if (beforeShow) beforeShow(Form1);
    Form1.show();
    const int status = QApplication::exec();
    app->removeNativeEventFilter(&windowGone);
    return status;
}

}  // namespace led

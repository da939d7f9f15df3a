#include <QApplication>
#include <QByteArray>
#include <QIcon>
#include <memory>

#include "app/display_check.h"
#include "app/font_notice_filter.h"
#include "app/quit_signals.h"
#include "app/window_gone_watch.h"
#include "ui/Unit1.h"
#include "ui/qt_german.h"

int main(int argc, char* argv[])
{
    // Qt connects its bridge to the accessibility bus only while the application starts, and
    // only when a screen reader runs then. Kept on, a screen reader started later finds the
    // window as one started before it does. A value the user set is kept.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // Keeps Qt's notice about fonts without shaping for a pasted script off stderr.
    led::InstallFontNoticeFilter();
    const std::unique_ptr<QApplication> app(led::CreateApplicationOrExit(argc, argv));
    QApplication::setApplicationName(QStringLiteral("led-matrix"));
    // The SVG where Qt's SVG icon engine is installed, sharp at every size a desktop asks
    // for; without the engine the 64-pixel PNG beside it.
    QIcon icon(QStringLiteral(":/led-matrix.svg"));
    icon.addFile(QStringLiteral(":/led-matrix.png"));
    QApplication::setWindowIcon(icon);
    // Lets a Wayland compositor find the desktop entry, and with it the icon and the name.
    QGuiApplication::setDesktopFileName(QStringLiteral(LED_APP_ID));
    led::InstallGermanQtStrings(*app);

    TForm1 Form1;
    // SIGTERM at logout, Ctrl+C in a terminal and a closed terminal close the window as its
    // close button does, so the program ends normally with status 0.
    led::QuitSignals quitSignals([&Form1] { Form1.close(); });
    led::WindowGoneWatch windowGone(&Form1);
    app->installNativeEventFilter(&windowGone);
    Form1.show();
    const int status = QApplication::exec();
    app->removeNativeEventFilter(&windowGone);
    return status;
}

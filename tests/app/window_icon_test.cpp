// The program's own start-up (RunProgram) on Qt's offscreen platform: the window is painted
// first, and gets its icon right after that. Prints what
// went wrong and returns 1 on failure.
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <cstdio>

#include "app/program.h"
#include "panel/lamp_grid.h"
#include "ui/Unit1.h"

namespace {

// Notes whether the window had an icon when the lamps were first painted.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool iconAtFirstPaint = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            iconAtFirstPaint = !QApplication::windowIcon().isNull();
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    FirstPaint firstPaint;
    bool iconLater = false;
    bool drawn = false;
    const int status = led::RunProgram(argc, argv, [&](TForm1&) {
        LampGrid->installEventFilter(&firstPaint);
        // Well after the first paint: whatever the program left until then has run.
        QTimer::singleShot(500, qApp, [&] {
            iconLater = !QApplication::windowIcon().isNull();
            drawn = !QApplication::windowIcon().pixmap(QSize(64, 64)).isNull();
            QApplication::quit();
        });
    });
    bool ok = status == 0;
    const auto check = [&ok](bool good, const char* what) {
        if (!good) std::fprintf(stderr, "FAIL: %s\n", what);
        ok = ok && good;
    };
    check(firstPaint.painted, "the lamps were painted");
    check(!firstPaint.iconAtFirstPaint, "the icon waits until the window is painted");
    check(iconLater, "the window has its icon after the first paint");
    check(drawn, "the icon draws at 64 pixels");
    if (ok) std::printf("PASS: window painted first, icon set after it\n");
    return ok ? 0 : 1;
}

// Writes the frames of the README's animated picture: the real main window on the offscreen
// platform walks the road with its sample text by its buttons, the clock time is set, and
// the running light is started on a clock of this tool's own that moves one clock time per
// frame, so that every frame is one step, rendered by the window itself (grab() of the
// lamps' group box) and meant to be shown for exactly one clock time.
//   running_light_frames OUTPUT_DIR [FRAMES [CLOCK_TIME_MS]]
// Writes OUTPUT_DIR/frame0000.png ... and prints the number of frames and the clock time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include <QApplication>
#include <QDir>
#include <QTest>

#include "ui/Unit1.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [FRAMES [CLOCK_TIME_MS]]\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const int frames = argc > 2 ? std::atoi(argv[2]) : 80;
    const int clockTimeMs = argc > 3 ? std::atoi(argv[3]) : 100;
    if (!out.exists() || frames < 1 || clockTimeMs < 10 || clockTimeMs > 1000) {
        std::fprintf(stderr, "%s: needs an existing folder, at least one frame and 10 to 1000 ms\n", argv[0]);
        return 2;
    }

    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    for (QWidget* button : std::initializer_list<QWidget*>{form.BitBtn1, form.BitBtn2, form.BitBtn4})
        QTest::mouseClick(button, Qt::LeftButton);
    form.ScrollBar1->setValue(clockTimeMs);
    // The light's clock in nanoseconds, moved by hand: step n is due n clock times after the start.
    std::int64_t now = 0;
    form.RunningLight1->setClock([&now] { return now; });
    QTest::mouseClick(form.BitBtn5, Qt::LeftButton);
    if (!form.RunningLight1->running()) return 1;
    for (int frame = 0; frame < frames; ++frame) {
        now = std::int64_t(frame + 1) * clockTimeMs * 1'000'000;
        form.RunningLight1->tick();
        QApplication::processEvents();
        const QString name = out.filePath(QStringLiteral("frame%1.png").arg(frame, 4, 10, QLatin1Char('0')));
        if (!form.GroupBox2->grab().save(name)) return 1;
    }
    std::printf("%d frames of %d ms\n", frames, clockTimeMs);
    return 0;
}

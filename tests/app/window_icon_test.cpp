// The program's own start-up (RunProgram) on Qt's offscreen platform: the window is painted
// first, with the designed fonts (the font configuration is loaded beside the application's
// creation), and gets its icon right after that. Prints what went wrong and returns 1 on
// failure.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontInfo>
#include <QIcon>
#include <QTimer>
#include <cstdio>

#include "app/program.h"
#include "panel/lamp_grid.h"
#include "ui/Unit1.h"

namespace {

// The font that a widget's font resolves to on this machine: family, pixel size, weight.
QString Describe(const QFont& font)
{
    const QFontInfo info(font);
    return QStringLiteral("%1 %2 px%3").arg(info.family()).arg(info.pixelSize()).arg(info.bold() ? " bold" : "");
}

// Notes whether the window had an icon when the lamps were first painted, and the fonts the
// window's captions and Memo1 were drawn with then.
class FirstPaint : public QObject {
public:
    TForm1* form = nullptr;
    bool painted = false;
    bool iconAtFirstPaint = false;
    QString captionFont;
    QString memoFont;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            iconAtFirstPaint = !QApplication::windowIcon().isNull();
            captionFont = Describe(form->Label1->font());
            memoFont = Describe(form->Memo1->font());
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
    const int status = led::RunProgram(argc, argv, [&](TForm1& form) {
        firstPaint.form = &form;
        LampGrid->installEventFilter(&firstPaint);
        // Waits, turn by turn of the event loop, for the first paint and then for the icon the
        // program sets after it; a program that never sets it gives up after 30 s.
        auto* poll = new QTimer(qApp);
        auto* since = new QElapsedTimer;
        since->start();
        QObject::connect(poll, &QTimer::timeout, qApp, [&, poll, since] {
            iconLater = !QApplication::windowIcon().isNull();
            if (!(firstPaint.painted && iconLater) && since->elapsed() < 30'000) return;
            drawn = iconLater && !QApplication::windowIcon().pixmap(QSize(64, 64)).isNull();
            poll->stop();
            delete since;
            QApplication::quit();
        });
        poll->start(10);
    });
    bool ok = status == 0;
    const auto check = [&ok](bool good, const char* what) {
        if (!good) std::fprintf(stderr, "FAIL: %s\n", what);
        ok = ok && good;
    };
    check(firstPaint.painted, "the lamps were painted");
    check(!firstPaint.iconAtFirstPaint, "the icon waits until the window is painted");
    const auto drawnIn = [](const char* what, const QString& expected, const QString& drawn) {
        return (QString::fromLatin1(what) + QStringLiteral(" drawn in ") + expected + QStringLiteral(" (drawn in ") +
                drawn + QLatin1Char(')'))
            .toStdString();
    };
    check(firstPaint.captionFont == QLatin1String("Liberation Sans 11 px"),
          drawnIn("the captions are", QStringLiteral("Liberation Sans 11 px"), firstPaint.captionFont).c_str());
    check(firstPaint.memoFont == QLatin1String("Liberation Mono 16 px bold"),
          drawnIn("Memo1 is", QStringLiteral("Liberation Mono 16 px bold"), firstPaint.memoFont).c_str());
    check(iconLater, "the window has its icon after the first paint");
    check(drawn, "the icon draws at 64 pixels");
    if (ok) std::printf("PASS: window painted first with the designed fonts, icon set after it\n");
    return ok ? 0 : 1;
}

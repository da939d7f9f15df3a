#include <QApplication>

#include "ui/Unit1.h"
#include "ui/qt_german.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("led-matrix"));
    led::InstallGermanQtStrings(app);

    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}

#include <QApplication>
#include <QIcon>

#include "ui/Unit1.h"
#include "ui/qt_german.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("led-matrix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/led-matrix.png")));
    led::InstallGermanQtStrings(app);

    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}

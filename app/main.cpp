#include <QApplication>
#include <QWidget>

#include "ui/Unit1.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("35-DOT LED-Lauflicht-Matrix"));
    window.resize(1441, 532);
    window.show();
    return app.exec();
}

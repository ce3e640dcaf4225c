#include "application.h"

#include <QApplication>
#include <QMainWindow>

int RunApplication(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Rizoz Manager"));
    window.show();
    return app.exec();
}

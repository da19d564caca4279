// The yardstick of the start-up benchmark: a bare Qt Widgets window of the
// program's size, shown as soon as the application object exists.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(1280, 720);
    window.show();
    return application.exec();
}

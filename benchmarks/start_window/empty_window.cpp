// The yardstick: an empty Qt Widgets window of the program's size, nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Velora"));
    window.setGeometry(10, 10, 1280, 720);
    window.show();
    return app.exec();
}

// The reference of the start-up and memory benchmarks: the least a Qt Widgets program does to
// show one window. It is built and measured the same way as the game.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.show();
    return QApplication::exec();
}

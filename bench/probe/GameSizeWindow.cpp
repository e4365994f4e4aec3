// The reference of the memory benchmark: an empty main window of the game's size, nothing
// else, so that the game's rows count what the game and its picture add to the window the
// player has anyway (its backing store alone is some megabytes on a full-HD screen).
#include <QApplication>
#include <QMainWindow>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    window.resize(area.width() * 95 / 100, area.height() * 95 / 100);
    window.show();
    return QApplication::exec();
}

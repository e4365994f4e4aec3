// A third, informative reference of the start-up benchmark: the least any window that shows
// text costs. A main window of the game's size showing one line of text, nothing else: set
// against the empty window it shows what the first text (the font set-up) and a window of
// that size cost by themselves.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel("Press [F5] to load a picture. Press [L] to load a game."));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    window.resize(area.width() * 95 / 100, area.height() * 95 / 100);
    window.show();
    return QApplication::exec();
}

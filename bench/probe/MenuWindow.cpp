// A second, informative reference of the start-up benchmark: the least a window of the game's
// kind costs the toolkit. A main window of the game's size with a menu bar and one line of
// text, and nothing of the game. Set against the empty window it shows what a menu bar and the
// first text (fonts) cost by themselves.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    QMenu* work = window.menuBar()->addMenu("&Work");
    work->addAction("Load picture");
    window.menuBar()->addAction("R&andomize");
    window.menuBar()->addAction("&Help");
    auto* text = new QLabel("Press [F5] to load a picture. Press [L] to load a game.");
    window.setCentralWidget(text);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    window.resize(area.width() * 95 / 100, area.height() * 95 / 100);
    window.show();
    return QApplication::exec();
}

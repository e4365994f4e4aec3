// The reference of the start-up benchmark: the least any window that shows text costs. A main
// window of the game's size showing one line of text, nothing else, linked with the same Qt
// modules as the game (StartupBench checks that). Set against the empty window it shows what
// the first text (the font set-up) and a window of that size cost by themselves.
//
// Built a second time as NetworkTextWindow, with Qt Network linked too (and nothing of it
// used), for the context row that tells what linking that module costs a start.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>

#ifdef MOSAVEL_LINK_QT_NETWORK
#include <QLocalServer>

// A use of the module, so that the linker keeps it among the program's libraries.
const QMetaObject* volatile LinkedNetwork = &QLocalServer::staticMetaObject;
#endif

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

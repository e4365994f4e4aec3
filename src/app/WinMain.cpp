// The entry point: one instance only, then the game window.
#include "ui/dialogs/QtMessageBoxes.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Mosavel");
    QtMessageBoxes messageBoxes;
    InstallMessageBoxes(&messageBoxes);
    QMainWindow window;
    window.setWindowTitle("Mosavel game");
    window.resize(760, 540);
    window.show();
    const int result = QApplication::exec();
    InstallMessageBoxes(nullptr);
    return result;
}

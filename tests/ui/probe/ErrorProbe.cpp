// A small program built like the game: the application object, a main window and the error
// dialog, which, as in the game, the first report builds. Its first argument names the failure to cause; a scripted player prints every report
// that the dialog shows (between "REPORT" and "END REPORT") and answers it with the button
// that the second argument names. "STILL RUNNING" shows that the loop went on afterwards;
// it then ends with 0, unless the report ended the process.

#include "core/error/Err.h"
#include "ui/app/MosavelApplication.h"
#include "ui/dialogs/QtMessageBoxes.h"
#include "ui/error/ErrorForm.h"

#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

namespace {
// A control whose press handler fails, as a board image's might.
class TThrowingWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent*) override { throw std::runtime_error("The press handler failed."); }
};

void PrintReport()
{
    std::printf("REPORT\n%s\nEND REPORT\n", ErrorForm->MemoText().c_str());
    std::fflush(stdout);
}

QPushButton* ButtonNamed(const std::string& name)
{
    if (name == "terminate")
        return ErrorForm->TerminateButton;
    if (name == "cancel")
        return ErrorForm->CancelButton;
    return ErrorForm->OkayButton;
}

void Cause(const std::string& failure)
{
    if (failure == "throw-std")
        throw std::runtime_error("The probe's handler failed.");
    if (failure == "throw-raised") {
        Err.Set("/src/probe/Probe.cpp", "TProbe::Handler", 12, "Raised by the probe.", "", "", 0);
        throw TRaisedErr{};
    }
    if (failure == "throw-int")
        throw 7;
    if (failure == "terminate")
        std::terminate();
}
}  // namespace

int main(int argc, char** argv)
{
    TMosavelApplication application(argc, argv);
    const std::string failure = argc > 1 ? argv[1] : "";
    const std::string answer = argc > 2 ? argv[2] : "okay";

    QtMessageBoxes messageBoxes;
    InstallMessageBoxes(&messageBoxes);
    QMainWindow window;
    window.resize(640, 480);
    window.show();
    PrepareErrorForm(&window);

    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        if (!ErrorForm || !ErrorForm->isVisible())
            return;
        PrintReport();
        if (answer == "none") {
            // Left open, to be looked at on a real screen.
            player.stop();
            return;
        }
        ButtonNamed(answer)->click();
        // Runs in the main loop once the report's modal loop has ended.
        QTimer::singleShot(0, [] {
            std::printf("STILL RUNNING\n");
            std::fflush(stdout);
            QTimer::singleShot(0, [] { QApplication::exit(0); });
        });
    });
    player.start(20);

    // An exception that no handler catches at all: the terminate hook reports and ends.
    if (failure == "throw-unhandled")
        throw std::runtime_error("Nobody catches this.");
    auto* board = new TThrowingWidget(&window);
    board->setGeometry(10, 10, 200, 200);
    if (failure == "throw-mouse") {
        // Delivered through the widgets' own dispatch of a real press.
        QTimer::singleShot(0, [board] {
            const QPointF at(20, 20);
            QCoreApplication::postEvent(board, new QMouseEvent(QEvent::MouseButtonPress, at, board->mapToGlobal(at),
                                                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        });
    }
    QTimer::singleShot(0, [failure] { Cause(failure); });
    const int result = QApplication::exec();
    InstallMessageBoxes(nullptr);
    return result;
}

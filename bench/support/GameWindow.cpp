/*
 * Builds the game's form inside the benchmark process and brings it to a known state: dialogs
 * answered without a user, files in a temporary folder, the grid chosen and everything painted.
 * The platform has to be set before the QApplication exists, and the dialogs and the folder before
 * the form does. Loads then go through the same form and end settled, so that a measurement starts
 * with no leftover work.
 */
#include "GameWindow.h"

#include "BenchEnvironment.h"

#include "core/error/Err.h"
#include "core/error/UserDialogs.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/TMosavelForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {
class TReportingDialogs : public IMessageBoxes, public IErrorDialog {
public:
    int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        // Questions are answered quietly; anything else is worth seeing in the run's output.
        if ((flags & MessageBoxFlag::OkCancel) == 0 || Answer != MessageBoxResult::Ok)
            std::fprintf(stderr, "message box %s: %s\n", caption.c_str(), text.c_str());
        return (flags & MessageBoxFlag::OkCancel) != 0 ? Answer : MessageBoxResult::Ok;
    }
    void PlaySound(unsigned) override {}
    bool ShowError(const std::string& description, const std::string& contextText, bool*) override
    {
        std::fprintf(stderr, "error report: %s\n%s\n", description.c_str(), contextText.c_str());
        return true;
    }
    int Answer = MessageBoxResult::Cancel;
};

// One object serves every window, so an answer set through AnswerQuestionsWith outlasts the window
// it was set for.
TReportingDialogs Dialogs;
}  // namespace

void UseFullScreenPlatform(int scale)
{
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(FullScreenPlatform(scale)));
    if (scale > 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
}

TBenchGameWindow::TBenchGameWindow()
{
    // Installed ahead of the form, so that a message raised while it is being built cannot wait
    // for a press either.
    InstallMessageBoxes(&Dialogs);
    InstallErrorDialog(&Dialogs);
    SetGameFilesDirectory(Files.path().toStdString());
    Window = std::make_unique<TMosavelForm>();
    Window->BeforeRun();
    Window->show();
    Window->ColumnsCountComboBox->setCurrentText("30");
    Window->RowsCountComboBox->setCurrentText("30");
    Window->AllowFlipCheckBox->setChecked(true);
    Settle();
}

TBenchGameWindow::~TBenchGameWindow()
{
    // The form goes first, while its dialogs and its folder are still in place; the temporary
    // folder itself is removed after this body, with the members.
    Window.reset();
    SetGameFilesDirectory({});
    InstallErrorDialog(nullptr);
    InstallMessageBoxes(nullptr);
}

bool TBenchGameWindow::LoadAsNewGame(benchmark::State* state, const QString& file)
{
    Window->Board.Modified = false;  // no save question between loads
    try {
        Window->LoadPicture(file.toStdString(), true);
    } catch (const TRaisedErr&) {
        if (state)
            state->SkipWithError(Err.Description.c_str());
        return false;
    }
    Settle();
    return true;
}

void TBenchGameWindow::AnswerQuestionsWith(int result)
{
    Dialogs.Answer = result;
}

void TBenchGameWindow::Settle()
{
    // Deferred deletions are sent by hand because processEvents leaves them waiting when no event
    // loop is running, and replaced objects would pile up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Paints at once even when nothing asked for it, unlike PaintAsEventLoop, which paints only
    // what was requested.
    Window->repaint();
}

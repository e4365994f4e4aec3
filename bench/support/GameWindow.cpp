/*
 * Drives the real game form for benchmarks in the same process. The constructor puts the dialogs
 * and a temporary files folder in place before it creates the form, and the destructor takes them
 * away only once the form is gone. Most methods then forward to one member of the form; those that
 * load a file mark the game saved first, so that no save question comes up. The dialogs are one
 * object for the whole process, so the answer they give is shared by all windows.
 */
#include "GameWindow.h"

#include "BenchEnvironment.h"

#include "core/error/Err.h"
#include "core/error/UserDialogs.h"
#include "core/game/GameHistory.h"
#include "ui/controls/BitmapImage.h"
#include "ui/app/OpenFile.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/PointerPlay.h"
#include "ui/game/ResumeKeeper.h"
#include "ui/game/TMosavelForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {
class TReportingDialogs : public IMessageBoxes, public IErrorDialog {
public:
    // Only an Ok/Cancel question answered with Ok stays out of the output. One answered with
    // Cancel is printed as well, since the refusal may explain why a step did nothing. A box
    // without that flag gets Ok whatever Answer holds.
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
    // Keeps its value from one window to the next until AnswerQuestionsWith changes it.
    int Answer = MessageBoxResult::Cancel;
};

TReportingDialogs Dialogs;
}  // namespace

void UseFullScreenPlatform(int scale)
{
    // Qt reads both variables while the QApplication is built, so setting them later has no
    // effect.
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(FullScreenPlatform(scale)));
    if (scale > 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
}

TBenchGameWindow::TBenchGameWindow()
{
    InstallMessageBoxes(&Dialogs);
    InstallErrorDialog(&Dialogs);
    // Comes before the form is created, so that the form never works with files outside the
    // temporary folder.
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
    // The form goes first, while the dialogs and the folder it may still use are in place. The
    // temporary folder itself is removed after this body, when the members are destroyed.
    Window.reset();
    SetGameFilesDirectory({});
    InstallErrorDialog(nullptr);
    InstallMessageBoxes(nullptr);
}

void TBenchGameWindow::Settle()
{
    // Deferred deletions need this explicit call: processEvents alone does not carry them out when
    // no event loop is running. The repaint at the end draws at once instead of waiting for a
    // paint event.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    Window->repaint();
}

bool TBenchGameWindow::LoadAsNewGame(benchmark::State* state, const QString& file)
{
    // The form's load raises its errors as exceptions, with the text in the global Err. Without a
    // state, the false result is all the caller learns. A failed load returns before the window is
    // settled.
    Window->Game.MarkSaved();  // no save question between loads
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

void TBenchGameWindow::LoadGameFromPicture(const std::string& file)
{
    Window->Game.MarkSaved();
    Window->LoadGameFromPicture(file);
}

void TBenchGameWindow::LoadGameFromPictureInBackground(const std::string& file)
{
    Window->Game.MarkSaved();
    Window->LoadGameFromPictureInBackground(file);
}

bool TBenchGameWindow::LoadingPicture() const
{
    return Window->LoadingPicture();
}

bool TBenchGameWindow::ShowsPicture() const
{
    // The pointer is tested first, as there may be no board control. isHidden tells of an explicit
    // hide, so a board that is merely covered still counts as shown.
    return Window->PuzzlePictureImage && !Window->PuzzlePictureImage->isHidden();
}

void TBenchGameWindow::ReloadCurrentPicture()
{
    Window->Game.MarkSaved();
    Window->ReloadCurrentPictureMenuClick();
}

void TBenchGameWindow::OpenHandedFile(const std::string& file)
{
    Window->Game.MarkSaved();
    OpenFileInGame(*Window, file);
}

void TBenchGameWindow::DropFile(const QString& file)
{
    Window->Game.MarkSaved();
    // The path makes the round trip of a real drop, into a file URL and back out through
    // PictureFilesIn. The data lives on the stack and is gone when this method returns.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    // What the board's drop handler does with the drop's data.
    Window->DropFilesOnWindow(Window->PictureFilesIn(&data));
}

void TBenchGameWindow::LoadGameInBackground(const std::string& file)
{
    Window->Game.MarkSaved();
    Window->LoadGameFromInBackground(file, "TMosavelForm::LoadGameMenuClick", "Failed to load game.");
}

void TBenchGameWindow::ResumeGame()
{
    // Unlike the loads above, this does not mark the game saved first, and neither does Undo; a
    // caller that needs it calls MarkSaved.
    Window->Resume->ResumeGame();
}

void TBenchGameWindow::Undo()
{
    Window->UndoMenuClick();
}

void TBenchGameWindow::MarkSaved()
{
    Window->Game.MarkSaved();
}

QWindow* TBenchGameWindow::WindowHandle() const
{
    return Window->windowHandle();
}

bool TBenchGameWindow::Dragging() const
{
    return Window->PointerPlay->Dragging();
}

void TBenchGameWindow::Randomize()
{
    Window->RandomizeMenuClick();
}

void TBenchGameWindow::Drop(QPoint from, QPoint to)
{
    // Sets the source cell that the drop handler does not get as an argument. The handler takes
    // pixels of the board, and the added 1 puts the point inside the target cell: with pieces 36
    // wide, column 2 gives 73, within 72 to 107.
    Window->Game.SetDragCell(from.x(), from.y());
    Window->PuzzlePictureImageDragDrop(Window->PuzzlePictureImage, to.x() * Window->PieceWidth + 1,
                                       to.y() * Window->PieceHeight + 1);
}

std::pair<QPoint, QPoint> TBenchGameWindow::CellsToSwap() const
{
    const int cells = Columns() * Rows();
    const auto homeOf = [&](QPoint cell) {
        const TMapCell content = Cell(cell.x(), cell.y());
        return QPoint(content.PieceColumn, content.PieceRow);
    };
    // Tries each pair of cells once, numbered row by row: with 30 columns, 65 is column 5 of row
    // 2. A pair fits if both pieces are out of place now and neither would be at home in the
    // other's cell. A 30 x 30 board has 404,550 pairs, but the search stops at the first that
    // fits.
    for (int a = 0; a < cells; ++a)
        for (int b = a + 1; b < cells; ++b) {
            const QPoint first(a % Columns(), a / Columns());
            const QPoint second(b % Columns(), b / Columns());
            if (homeOf(first) != first && homeOf(second) != second && homeOf(first) != second &&
                homeOf(second) != first)
                return {first, second};
        }
    return {QPoint(-1, -1), QPoint(-1, -1)};
}

int TBenchGameWindow::Columns() const
{
    return Window->Game.Board().ResultedColumns;
}

int TBenchGameWindow::Rows() const
{
    return Window->Game.Board().ResultedRows;
}

QWidget* TBenchGameWindow::BoardControl() const
{
    return Window->PuzzlePictureImage;
}

const QImage& TBenchGameWindow::BoardPicture() const
{
    // The reference is into the current control, so it must not be kept across a load or a re-fit,
    // which replace that control.
    return Window->PuzzlePictureImage->Picture();
}

double TBenchGameWindow::DeviceScale() const
{
    return Window->PuzzlePictureImage->devicePixelRatioF();
}

QPoint TBenchGameWindow::BoardPosition() const
{
    // Maps the control's top left corner through all the parents between it and the window.
    return Window->PuzzlePictureImage->mapTo(Window.get(), QPoint(0, 0));
}

QSize TBenchGameWindow::PieceSize() const
{
    return {Window->PieceWidth, Window->PieceHeight};
}

TMapCell TBenchGameWindow::Cell(int column, int row) const
{
    // The map is indexed by column first, then row, and both must lie on the board.
    return Window->Game.Board().Map[column][row];
}

const QImage& TBenchGameWindow::BackupPicture() const
{
    return Window->BackupPictureImage->Picture();
}

TCounterPlaces TBenchGameWindow::CounterPlaces() const
{
    // The parent of the moves label is taken as the panel, and the label positions are relative to
    // it, so a reference needs a panel at the same place to match them.
    const QWidget* panel = Window->MovesCountLabel->parentWidget();
    return {QRect(panel->mapTo(Window.get(), QPoint(0, 0)), panel->size()), Window->MovesCountLabel->pos(),
            Window->WrongMovesLabel->pos(), Window->MovesCountLabel->font()};
}

QRect TBenchGameWindow::Geometry() const
{
    return Window->geometry();
}

void TBenchGameWindow::Resize(QSize size)
{
    Window->resize(size);
}

bool TBenchGameWindow::RefitPending() const
{
    return Window->RefitPending();
}

void TBenchGameWindow::RefitPicture()
{
    Window->RefitPicture();
}

size_t TBenchGameWindow::HistoryLength() const
{
    return Window->Game.History().Entries.size();
}

void TBenchGameWindow::WriteResumeInBackground()
{
    Window->Resume->WriteInBackground();
}

void TBenchGameWindow::WaitForResumeWrites()
{
    Window->Resume->WaitForWrites();
}

void TBenchGameWindow::WriteResume()
{
    Window->Resume->WriteNow();
}

std::string TBenchGameWindow::ResumeFilePath() const
{
    return TResumeKeeper::FilePath();
}

bool TBenchGameWindow::SaveGameTo(const std::string& file)
{
    Window->SaveGameTo(file);
    // The outcome is read from the game's modified flag, which is still set when a changed game
    // was not saved, for instance after a refused overwrite question.
    return !Window->Game.Board().Modified;
}

bool TBenchGameWindow::LoadGameFile(const std::string& file)
{
    return Window->GameList->Load(file);
}

void TBenchGameWindow::AnswerQuestionsWith(int result)
{
    Dialogs.Answer = result;
}

// The commands of the game window: its menu, the check boxes, the close query, dropped files,
// and the texts it shows about the game.
#include "ui/game/TMosavelForm.h"

#include "core/error/Dialogs.h"
#include "core/error/Protocol.h"
#include "core/install/ProgramSettings.h"
#include "core/path/MatchesSpec.h"
#include "core/path/PathText.h"
#include "platform/FileQueries.h"
#include "platform/Program.h"
#include "platform/Shell.h"
#include "ui/app/OpenerFailures.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/GameTexts.h"
#include "ui/game/KeyboardPlay.h"
#include "ui/game/ResumeKeeper.h"
#include "ui/game/WindowPlaces.h"
#include "ui/help/HelpWindow.h"
#include "ui/results/BestResultsKeeper.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

namespace {
// The labels are placed by hand, not by a layout: each is sized to its new text.
void SetLabelText(QLabel* label, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    if (shown == label->text())
        return;  // sized and painted already
    label->setText(shown);
    label->adjustSize();
}

}  // namespace

void TMosavelForm::SetHelpFile()
{
    SetApplicationHelpFile(QString::fromStdString(GetGameSharedDirectory() + "Help.hlp"));
}

void TMosavelForm::SetTips(const std::string& text)
{
    SetLabelText(TipsLabel, text);
}

void TMosavelForm::ShowMovesCount()
{
    const TPieceMap& board = Game.Board();
    SetLabelText(MovesCountLabel, MovesCountText(board.MovesCount));
    const int32_t remaining = board.GetRemainingCount();
    const QString before = RemainingCountLabel->text();
    SetLabelText(RemainingCountLabel, RemainingCountText(remaining));
    if (remaining == 0)
        SetTips(StartTip);
    // A screen reader hears the remaining count whenever it changes.
    if (RemainingCountLabel->text() != before) {
        QAccessibleEvent announcement(RemainingCountLabel, QAccessible::Alert);
        QAccessible::updateAccessibility(&announcement);
    }
}

void TMosavelForm::ShowWrongMoves()
{
    SetLabelText(WrongMovesLabel, WrongMovesText(Game.Board().WrongMoves));
}

void TMosavelForm::ShowUndoCount()
{
    SetLabelText(UndoCountLabel, UndoCountText(Game.UndoCount()));
}

void TMosavelForm::SetTitle(const std::string& text)
{
    setWindowTitle(QString::fromStdString(CaptionText(text)));
}

void TMosavelForm::QuerySaveGame()
{
    if (Game.Board().Modified && QueryDialog(SaveModifiedGameQuestion))
        SaveGameMenu->trigger();
}

void TMosavelForm::LoadGameFromPicture(const std::string& fileName)
{
    ReportAtTop("TMosavelForm::LoadGameFromPicture", "Failed to load game.", [&] {
        // Another kind of file, a game picked in the picture dialog say, is passed over.
        if (!MatchesSpec(fileName, GetPictureExtensions()))
            return;
        LoadPicture(fileName, true);  // which names the game dialogs' game after the picture
    });
}

void TMosavelForm::LoadPictureMenuClick()
{
    ReportAtTop("TMosavelForm::LoadPictureMenuClick", "Failed to load file.", [&] {
        GetPictureExtensions();  // sets the dialog's filter at its first use
        LoadPictureDialog->FileName = PictureTitle;
        // Until a first picture is loaded the title names only the player's pictures folder,
        // as a new window sets it: the samples that come with the game are offered then.
        const std::string samples = GetSamplePicturesDirectory();
        if (PictureTitle == NoPictureTitle() && GetFileKind(samples) == TFileKind::Directory)
            LoadPictureDialog->FileName = samples + GetPathName(PictureTitle);
        if (LoadPictureDialog->Execute())
            LoadGameFromPictureInBackground(LoadPictureDialog->FileName);
    });
}

void TMosavelForm::ReloadCurrentPictureMenuClick()
{
    ReportAtTop("TMosavelForm::ReloadCurrentPictureMenuClick", "Failed to load file.", [&] {
        // A game that carries its picture starts afresh from those bytes, and carries them on.
        const bool carried = Game.CarriedPicture() && PictureTitle == Game.PictureTitle();
        LoadGameFromPictureInBackground(PictureTitle, carried ? Game.CarriedPicture() : nullptr);
    });
}

void TMosavelForm::OpenPictureMenuClick()
{
    ReportAtTop("TMosavelForm::OpenPictureMenuClick", "Failed to load file.", [&] { OpenPictureInShell(); });
}

void TMosavelForm::OpenPictureInShell()
{
    // A game file can name any path as its picture: the desktop is handed only an existing
    // file that is a picture by its name, never a program or a folder to open.
    const QFileInfo file(QString::fromStdString(PictureTitle));
    if (!file.isFile() || !MatchesSpec(PictureTitle, GetPictureExtensions()))
        Raise("TMosavelForm::OpenPictureInShell", "Failed to run file.", PictureTitle, {},
              file.exists() ? 0 : 2 /* file not found */);
    // The opener is not waited for; its failure is reported as this command's, later.
    RunFile(PictureTitle, {}, {}, true, false,
            ReportOpenerFailure("TMosavelForm::OpenPictureMenuClick", "Failed to load file.", PictureTitle));
}

void TMosavelForm::LoadLastGameMenuClick()
{
    ReportAtTop("TMosavelForm::LoadLastGameMenuClick", "Failed to load last game.", [&] {
        LoadGameFromInBackground(LastGameTitle, "TMosavelForm::LoadLastGameMenuClick", "Failed to load last game.");
        LoadGameDialog->FileName = LastGameTitle;
    });
}

void TMosavelForm::LoadGameMenuClick()
{
    ReportAtTop("TMosavelForm::LoadGameMenuClick", "Failed to load game.", [&] {
        if (LoadGameDialog->Execute())
            LoadGameFromInBackground(LoadGameDialog->FileName, "TMosavelForm::LoadGameMenuClick",
                                     "Failed to load game.");
    });
}

void TMosavelForm::SaveGameMenuClick()
{
    ReportAtTop("TMosavelForm::SaveGameMenuClick", "Failed to save game.", [&] {
        if (!PictureTitle.empty() && SaveGameDialog->Execute())
            SaveGameTo(SaveGameDialog->FileName);
    });
}

void TMosavelForm::SaveGameWithPictureMenuClick()
{
    ReportAtTop("TMosavelForm::SaveGameWithPictureMenuClick", "Failed to save game.", [&] {
        if (!Game.HasPicture())
            return;
        // Read and checked before the dialog asks for a name: a picture that cannot be carried
        // says so at once.
        std::shared_ptr<const TCarriedPicture> picture = PictureToCarry();
        if (SaveGameDialog->Execute())
            SaveGameWithPictureTo(SaveGameDialog->FileName, std::move(picture));
    });
}

void TMosavelForm::HideMeuClick()
{
    showMinimized();
}

void TMosavelForm::RandomizeMenuClick()
{
    if (!PuzzlePictureImage || PuzzlePictureImage->isHidden() || !Game.HasPicture())
        return;  // no picture and no game loaded
    // The check box is read now: the shuffle's choice is the game's, whatever it shows later.
    Game.Randomize(AllowFlipCheckBox->isChecked(), ProgramRandom());
    KeyboardPlay->FocusBoard();
}

void TMosavelForm::GameWallpapersMenuClick()
{
    // Not trapped here: a failure reaches the application object's report of unhandled errors.
    RunFile(ProgramSettings::WallpaperPage, {}, {}, true, false,
            ReportOpenerFailureAsEscaped(ProgramSettings::WallpaperPage));
}

void TMosavelForm::HelpMenuClick()
{
    ShowHelpTopic(GameWindowHelpContext, this);
}

void TMosavelForm::LightGridCheckBoxClick()
{
    Game.SetLightGrid(LightGridCheckBox->isChecked());
    if (ImagesVisible())
        DrawGrids();
}

void TMosavelForm::UndoMenuClick()
{
    ReportAtTop("TMosavelForm::UndoMenuClick", "Failed to undo.", [&] {
        if (!Game.CanUndo() || !ImagesVisible())
            return;
        ShowKeptGame(Game.GameComingWithUndo(), true, "TMosavelForm::UndoMenuClick", "Failed to undo.");
    });
}

void TMosavelForm::RedoMenuClick()
{
    ReportAtTop("TMosavelForm::RedoMenuClick", "Failed to redo.", [&] {
        if (!Game.CanRedo() || !ImagesVisible())
            return;
        ShowKeptGame(Game.GameComingWithRedo(), false, "TMosavelForm::RedoMenuClick", "Failed to redo.");
    });
}

void TMosavelForm::BestResultsMenuClick()
{
    BestResults->ShowWindow();
}

void TMosavelForm::FormCloseQuery()
{
    QuerySaveGame();
    if (OptionsList && OptionsList->IniFile)
        WriteWindowPlaces(*OptionsList, *BestResults);
    SaveOptions();
    Resume->WriteNow();  // whatever the answer, the game can be resumed
}

void TMosavelForm::closeEvent(QCloseEvent* event)
{
    // Cancelling the question or the save dialog does not keep the window open.
    FormCloseQuery();
    event->accept();
}

QStringList TMosavelForm::PictureFilesIn(const QMimeData* data) const
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && MatchesSpec(url.toLocalFile().toStdString(), GetPictureExtensions()))
            files << QDir::toNativeSeparators(url.toLocalFile());  // as the dialogs give names
    return files;
}

void TMosavelForm::DropFilesOnWindow(const QStringList& fileNames)
{
    if (!fileNames.isEmpty())
        LoadGameFromPictureInBackground(fileNames.first().toStdString());
}

void TMosavelForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (!PictureFilesIn(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMosavelForm::dragMoveEvent(QDragMoveEvent* event)
{
    if (!PictureFilesIn(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMosavelForm::dropEvent(QDropEvent* event)
{
    const QStringList files = PictureFilesIn(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    DropFilesOnWindow(files);
}

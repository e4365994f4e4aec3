// The commands of the game window: its menu, the check boxes, the close query, dropped files,
// and the texts it shows about the game.
#include "ui/game/TMosavelForm.h"

#include "core/error/Dialogs.h"
#include "core/error/Protocol.h"
#include "core/install/ProgramSettings.h"
#include "core/path/MatchesSpec.h"
#include "core/path/PathText.h"
#include "platform/Program.h"
#include "platform/Shell.h"
#include "ui/app/OpenerFailures.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/GameTexts.h"
#include "ui/help/HelpWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

namespace {
// The labels are placed by hand, not by a layout: each is sized to its new text.
void SetLabelText(QLabel* label, const std::string& text)
{
    label->setText(QString::fromStdString(text));
    label->adjustSize();
}

// The picture's name with the game files' extension: "Lake.jpg" gives "Lake.mvg".
std::string GameNameFor(const std::string& pictureFileName)
{
    const std::string name = GetPathName(pictureFileName);
    return name.substr(0, name.size() - ExtractFileExt(name).size()) + GameFileExtension;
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
    SetLabelText(MovesCountLabel, MovesCountText(Board.MovesCount));
    const int32_t remaining = Board.GetRemainingCount();
    SetLabelText(RemainingCountLabel, RemainingCountText(remaining));
    if (remaining == 0)
        SetTips(StartTip);
    AfterCountersShown(remaining);
}

void TMosavelForm::ShowWrongMoves()
{
    SetLabelText(WrongMovesLabel, WrongMovesText(Board.WrongMoves));
}

void TMosavelForm::ShowUndoCount()
{
    SetLabelText(UndoCountLabel, UndoCountText(History.UndoCount));
}

void TMosavelForm::ClearCounterTexts()
{
    MovesCountLabel->clear();
    RemainingCountLabel->clear();
    FollowMoves(-1);  // a new game: its time starts afresh, no banner
}

void TMosavelForm::SetTitle(const std::string& text)
{
    CaptionPath = text;
    setWindowTitle(QString::fromStdString(CaptionText(text)));
}

void TMosavelForm::QuerySaveGame()
{
    if (Board.Modified && QueryDialog(SaveModifiedGameQuestion))
        SaveGameMenu->trigger();
}

void TMosavelForm::LoadGameFromPicture(const std::string& fileName)
{
    ReportAtTop("TMosavelForm::LoadGameFromPicture", "Failed to load game.", [&] {
        // Another kind of file, a game picked in the picture dialog say, is passed over.
        if (!MatchesSpec(fileName, GetPictureExtensions()))
            return;
        LoadPicture(fileName, true);
        const std::string gameName = GameNameFor(fileName);
        LoadGameDialog->FileName = IncludeBackslash(GetParentPath(LoadGameDialog->FileName)) + gameName;
        SaveGameDialog->FileName = IncludeBackslash(GetParentPath(SaveGameDialog->FileName)) + gameName;
        DrawGrids();
        SetTips(RandomizeTip);
        Board.WrongMoves = 0;
        WrongMovesLabel->clear();
        UndoCountLabel->clear();
        Phase = TGamePhase::NewPicture;
        RecordNewGame(std::move(ReplacedGame), ReplacedCounters);
    });
}

void TMosavelForm::LoadPictureMenuClick()
{
    ReportAtTop("TMosavelForm::LoadPictureMenuClick", "Failed to load file.", [&] {
        GetPictureExtensions();  // sets the dialog's filter at its first use
        LoadPictureDialog->FileName = PictureTitle;
        if (LoadPictureDialog->Execute())
            LoadGameFromPictureInBackground(LoadPictureDialog->FileName);
    });
}

void TMosavelForm::ReloadCurrentPictureMenuClick()
{
    ReportAtTop("TMosavelForm::ReloadCurrentPictureMenuClick", "Failed to load file.",
                [&] { LoadGameFromPictureInBackground(PictureTitle); });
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
        LoadGameFrom(LastGameTitle);
        LoadGameDialog->FileName = LastGameTitle;
    });
}

void TMosavelForm::LoadGameMenuClick()
{
    ReportAtTop("TMosavelForm::LoadGameMenuClick", "Failed to load game.", [&] {
        if (LoadGameDialog->Execute())
            LoadGameFrom(LoadGameDialog->FileName);
    });
}

void TMosavelForm::SaveGameMenuClick()
{
    ReportAtTop("TMosavelForm::SaveGameMenuClick", "Failed to save game.", [&] {
        if (!PictureTitle.empty() && SaveGameDialog->Execute())
            SaveGameTo(SaveGameDialog->FileName);
    });
}

void TMosavelForm::HideMeuClick()
{
    showMinimized();
}

bool TMosavelForm::ImagesVisible() const
{
    return PuzzlePictureImage && !PuzzlePictureImage->isHidden() && OriginalPictureImage &&
           !OriginalPictureImage->isHidden();
}

void TMosavelForm::RandomizeMenuClick()
{
    if (!PuzzlePictureImage || PuzzlePictureImage->isHidden())
        return;  // no picture and no game loaded
    THistoryEntry shuffle;
    shuffle.Change.Kind = TChangeKind::Shuffle;
    shuffle.Change.Before = Board.Counters();
    shuffle.PhaseBefore = Phase;
    shuffle.MapBefore = Board.BoardCells();
    Board.ResetCounters();
    Board.RandomizeMap(AllowFlipCheckBox->isChecked(), ProgramRandom());
    DrawAllPieces();
    DrawGrids();
    SetTips(PlayTip);
    Board.MovesCount = 0;
    ShowMovesCount();
    Board.WrongMoves = 0;
    ShowWrongMoves();
    Phase = TGamePhase::Playing;
    shuffle.Change.After = Board.Counters();
    shuffle.MapAfter = Board.BoardCells();
    History.Record(std::move(shuffle));
    ShowUndoCount();
    HistoryChanged();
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
    if (ImagesVisible())
        DrawGrids();
}

void TMosavelForm::FormCloseQuery()
{
    QuerySaveGame();
    SaveOptions();
    WriteResume();  // whatever the answer, the game can be resumed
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
            files << url.toLocalFile();
    return files;
}

void TMosavelForm::DropFilesOnWindow(const QStringList& fileNames)
{
    if (!fileNames.isEmpty())
        LoadGameFromPicture(fileNames.first().toStdString());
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

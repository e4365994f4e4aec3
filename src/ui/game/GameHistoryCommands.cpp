// Undo and redo: the window's side of the game history (core/game/GameHistory.h). The map
// tells of every move and flip (BoardChanged); Randomize and the loads record their own
// entries. An undo or redo changes the board state first and repaints only what changed.
#include "ui/game/TMosavelForm.h"

#include "core/error/Protocol.h"
#include "ui/game/GameTexts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

bool TMosavelForm::HasGame() const
{
    return ShownPictures && Board.ResultedColumns > 0 && Board.ResultedRows > 0;
}

std::shared_ptr<TKeptGame> TMosavelForm::KeepShownGame() const
{
    auto game = std::make_shared<TKeptGame>();
    game->Pictures = ShownPictures;
    game->Phase = Phase;
    game->UndoCount = History.UndoCount;
    game->Title = CaptionPath;
    game->Record = std::make_shared<const TGameRecord>(GameRecordOfWindow());
    return game;
}

void TMosavelForm::RecordNewGame(std::shared_ptr<TKeptGame> before, const TCounters& beforeCounters)
{
    if (!before) {
        History.Clear();  // the first game: nothing before it to bring back
        HistoryChanged();
        return;
    }
    THistoryEntry entry;
    entry.Change.Kind = TChangeKind::NewGame;
    entry.Change.Before = beforeCounters;
    entry.Change.After = Board.Counters();
    entry.GameBefore = std::move(before);
    History.UndoCount = 0;
    entry.GameAfter = KeepShownGame();
    History.Record(std::move(entry));
    HistoryChanged();
}

void TMosavelForm::BoardChanged(const TBoardChange& change)
{
    Phase = TGamePhase::Playing;  // the counters of a move are shown from here on
    THistoryEntry entry;
    entry.Change = change;
    History.Record(std::move(entry));
    HistoryChanged();
}

void TMosavelForm::ShowPhaseTexts()
{
    if (Phase == TGamePhase::NewPicture) {
        SetTips(RandomizeTip);
        ClearCounterTexts();
        WrongMovesLabel->clear();
        UndoCountLabel->clear();
        return;
    }
    SetTips(PlayTip);
    ShowMovesCount();  // the start tip when solved
    ShowWrongMoves();
    ShowUndoCount();
}

void TMosavelForm::HistoryChanged()
{
    // Cheap enough for every move: the two items change only at the ends of the history.
    UndoMenu->setEnabled(History.CanUndo());
    RedoMenu->setEnabled(History.CanRedo());
    ScheduleResume();
}

void TMosavelForm::ShowKeptGame(const TKeptGame& game, const TCounters& counters)
{
    // Decoded first (when the pictures were not kept), so that a picture that is gone
    // changes nothing.
    const TGameRecord& record = *game.Record;
    const auto* kept = dynamic_cast<const TShownPictures*>(game.Pictures.get());
    const TBoardPictures pictures =
        kept ? kept->Pictures
             : DecodeGamePictures(record.PictureTitle, record.ColumnsCount, record.RowsCount, record.ResultedColumns,
                                  record.ResultedRows);
    ColumnsCountComboBox->setCurrentText(QString::number(record.ColumnsCount));
    RowsCountComboBox->setCurrentText(QString::number(record.RowsCount));
    LightGridCheckBox->setChecked(record.LightGrid);
    record.ApplyTo(Board);
    Board.Map = record.Map;  // kept whole, beyond the board too: the game exactly as it was
    Board.SetCounters(counters);
    ShowPictures(record.PictureTitle, pictures);
    if (kept)
        ShownPictures = std::static_pointer_cast<const TShownPictures>(game.Pictures);  // one copy
    DrawAllPieces();
    DrawGrids();
    Phase = game.Phase;
    ShowPhaseTexts();
    SetTitle(game.Title);
}

void TMosavelForm::ShowChange(const THistoryEntry& entry, bool undo)
{
    const TBoardChange& change = entry.Change;
    switch (change.Kind) {
    case TChangeKind::Move:
    case TChangeKind::FlipHoriz:
    case TChangeKind::FlipVert: {
        if (undo)
            Board.UndoChange(change);
        else
            Board.RedoChange(change);
        const auto repaint = [this](int32_t c, int32_t r) {
            const TMapCell& cell = Board.Map[c][r];
            DrawPiece(cell.PieceColumn, cell.PieceRow, c, r, cell.FlipHoriz, cell.FlipVert);
            DrawCellFrames(c, r, false);
        };
        repaint(change.Column1, change.Row1);
        if (change.Kind == TChangeKind::Move)
            repaint(change.Column2, change.Row2);
        break;
    }
    case TChangeKind::Shuffle:
        Board.SetBoardCells(undo ? entry.MapBefore : entry.MapAfter);
        Board.SetCounters(undo ? change.Before : change.After);
        Phase = undo ? entry.PhaseBefore : TGamePhase::Playing;
        DrawAllPieces();
        DrawGrids();
        break;
    case TChangeKind::NewGame: {
        // The game leaving the screen is kept as it is now, for the way back.
        const std::shared_ptr<TKeptGame>& leaving = undo ? entry.GameAfter : entry.GameBefore;
        const std::shared_ptr<TKeptGame>& coming = undo ? entry.GameBefore : entry.GameAfter;
        ShowKeptGame(*coming, undo ? change.Before : change.After);
        leaving->UndoCount = History.UndoCount;
        History.UndoCount = coming->UndoCount;
        break;
    }
    }
    ShowPhaseTexts();
}

void TMosavelForm::UndoMenuClick()
{
    ReportAtTop("TMosavelForm::UndoMenuClick", "Failed to undo.", [&] {
        if (!History.CanUndo() || !HasGame())
            return;
        if (History.WholeLoad && History.Position == History.Entries[*History.WholeLoad].LoadedTo) {
            // Right after a game load: the game before it comes back whole.
            const THistoryEntry& load = History.Entries[*History.WholeLoad];
            ShowKeptGame(*load.GameBefore, load.Change.Before);
            load.GameLoaded->UndoCount = History.UndoCount;
            History.UndoCount = load.GameBefore->UndoCount;
            History.Position = *History.WholeLoad;
        } else {
            ShowChange(History.Entries[History.Position - 1], true);
            History.TakeUndo();
            History.WholeLoad.reset();  // the player works in the loaded game's own history
        }
        ++History.UndoCount;
        if (Phase == TGamePhase::Playing)
            ShowUndoCount();
        HistoryChanged();
    });
}

void TMosavelForm::RedoMenuClick()
{
    ReportAtTop("TMosavelForm::RedoMenuClick", "Failed to redo.", [&] {
        if (!History.CanRedo() || !HasGame())
            return;
        if (History.WholeLoad && History.Position == *History.WholeLoad) {
            // The loaded game as it was loaded; from there its own changes are undone one by one.
            const THistoryEntry& load = History.Entries[*History.WholeLoad];
            load.GameBefore->UndoCount = History.UndoCount;
            ShowKeptGame(*load.GameLoaded, load.LoadedCounters);
            History.UndoCount = load.GameLoaded->UndoCount;
            History.Position = load.LoadedTo;
            History.WholeLoad.reset();
        } else {
            ShowChange(History.Entries[History.Position], false);
            History.TakeRedo();
            History.WholeLoad.reset();
        }
        HistoryChanged();
    });
}

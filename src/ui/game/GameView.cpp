// The window as the view of the game model: what each change of the game repaints, and the
// texts of the game's phase. Nothing here changes the game.
#include "ui/game/TMosavelForm.h"

#include "ui/game/GameTexts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

void TMosavelForm::GameChanged(const TGame& game, const TGameChange& change)
{
    if (change.Has(TGameChange::Game) || change.Has(TGameChange::Pictures)) {
        // The window always hands the model pictures it made (TShownPictures).
        if (auto pictures = std::dynamic_pointer_cast<const TShownPictures>(game.Pictures()))
            ShowPictures(pictures);
    }
    if (change.Has(TGameChange::Game)) {
        // Another game: its settings and its title.
        ColumnsCountComboBox->setCurrentText(QString::number(game.Board().ColumnsCount));
        RowsCountComboBox->setCurrentText(QString::number(game.Board().RowsCount));
        LightGridCheckBox->setChecked(game.LightGrid());  // the frames are drawn below
        PictureTitle = game.PictureTitle();
        SetTitle(game.Title());
        SaveGameWithPictureMenu->setEnabled(game.HasPicture());
    }
    if (change.Has(TGameChange::Board) || change.Has(TGameChange::Game) || change.Has(TGameChange::Pictures)) {
        DrawAllPieces();
        DrawGrids();
    } else if (change.Has(TGameChange::Cells)) {
        for (int k = 0; k < change.CellCount; ++k) {
            const TCellPos cell = change.ChangedCells[k];
            const TMapCell& shown = game.Board().Map[cell.Column][cell.Row];
            DrawPiece(shown.PieceColumn, shown.PieceRow, cell.Column, cell.Row, shown.FlipHoriz, shown.FlipVert);
            DrawCellFrames(cell.Column, cell.Row, false);
        }
        // A move: the cursor over the cell the piece was dropped on.
        if (change.CellCount == 2)
            UpdatePuzzleCursor(change.ChangedCells[0].Column, change.ChangedCells[0].Row);
    }
    if (change.Has(TGameChange::Highlight)) {
        DrawCellFrames(change.Unmarked.Column, change.Unmarked.Row, false);
        DrawCellFrames(change.Marked.Column, change.Marked.Row, true);
    }
    if (change.Has(TGameChange::Counters) || change.Has(TGameChange::Phase) || change.Has(TGameChange::Game))
        ShowPhaseTexts();
    if (change.Has(TGameChange::HistoryEnds)) {
        UndoMenu->setEnabled(game.CanUndo());
        RedoMenu->setEnabled(game.CanRedo());
    }
}

void TMosavelForm::ShowPhaseTexts()
{
    switch (Game.Phase()) {
    case TGamePhase::NoPicture:
        return;
    case TGamePhase::InOrder:
        SetTips(RandomizeTip);
        MovesCountLabel->clear();
        RemainingCountLabel->clear();
        WrongMovesLabel->clear();
        UndoCountLabel->clear();
        return;
    case TGamePhase::Shuffled:
    case TGamePhase::Solved:
        SetTips(PlayTip);
        ShowMovesCount();  // the start tip when solved
        ShowWrongMoves();
        ShowUndoCount();
        return;
    }
}

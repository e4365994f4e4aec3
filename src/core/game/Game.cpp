/*
 * Runs one puzzle game and keeps its board, history, clock, phase and shuffle state in step. A
 * player's change goes to Board_, which calls back through the view methods below; BoardChanged
 * then records it in History_ and settles the phase. What changed gathers in Pending, and the
 * outermost TChangeScope tells the observers once when it ends. Undo and Redo either take one
 * history entry through ShowChange or exchange whole games that KeepGame has put away.
 */
#include "core/game/Game.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>

// A steady clock does not jump when the system time is set. Its starting point is arbitrary, so
// only differences between two readings mean anything.
int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Every public operation runs in one scope: it notes what the game was at its start, collects
// what the operation changes, and tells the observers once, at the end of the outermost one.
class TGame::TChangeScope {
public:
    explicit TChangeScope(TGame& game)
        : Game(game)
    {
        // An operation called inside another adds to the same Pending; clearing it here would lose
        // what the outer one has collected.
        if (Game.ScopeDepth++ > 0)
            return;
        Game.Pending = {};
        Game.PendingSolved.reset();
        PhaseBefore = Game.Phase_;
        CountersBefore = Game.Board_.Counters();
        UndoCountBefore = Game.History_.UndoCount;
        CouldUndo = Game.CanUndo();
        CouldRedo = Game.CanRedo();
    }
    ~TChangeScope()
    {
        // The depth is back at zero before observers are called, so an operation that an observer
        // starts opens an outermost scope of its own. For the same reason Pending is copied and
        // cleared first. Observers must not throw: this is a destructor, and an exception leaving
        // it ends the program.
        if (--Game.ScopeDepth > 0)
            return;
        TGameChange change = Game.Pending;
        if (Game.Phase_ != PhaseBefore)
            change.What |= TGameChange::Phase;
        change.PhaseBefore = PhaseBefore;
        const TCounters counters = Game.Board_.Counters();
        if (counters.Modified != CountersBefore.Modified)
            change.What |= TGameChange::Modified;
        // The undo count is not part of TCounters, so it is compared separately.
        if (counters != CountersBefore || Game.History_.UndoCount != UndoCountBefore || change.Repaints())
            change.What |= TGameChange::Counters;
        if (Game.CanUndo() != CouldUndo || Game.CanRedo() != CouldRedo)
            change.What |= TGameChange::HistoryEnds;
        std::optional<TSolvedGame> solved = std::move(Game.PendingSolved);
        Game.Pending = {};
        Game.PendingSolved.reset();
        if (change.What == 0)
            return;
        // A copy: an observer may add or remove observers.
        const std::vector<IGameObserver*> observers = Game.Observers;
        for (IGameObserver* observer : observers)
            observer->GameChanged(Game, change);
        // A second pass, so that each observer has seen the changed game before the first one
        // hears that it is solved.
        if (solved)
            for (IGameObserver* observer : observers)
                observer->GameSolved(Game, *solved);
    }
    TChangeScope(const TChangeScope&) = delete;
    TChangeScope& operator=(const TChangeScope&) = delete;

private:
    TGame& Game;
    TGamePhase PhaseBefore = TGamePhase::NoPicture;
    TCounters CountersBefore;
    int32_t UndoCountBefore = 0;
    bool CouldUndo = false;
    bool CouldRedo = false;
};

// The board holds a pointer to this game as its view. Copies of the board made below are given a
// null view, so that work on them does not call back here.
TGame::TGame(TClockSource now)
    : Now_(std::move(now))
{
    Board_.SetView(this);
}

// A null or already listed observer is ignored, so none is told twice.
void TGame::AddObserver(IGameObserver* observer)
{
    if (observer && std::find(Observers.begin(), Observers.end(), observer) == Observers.end())
        Observers.push_back(observer);
}

void TGame::RemoveObserver(IGameObserver* observer)
{
    Observers.erase(std::remove(Observers.begin(), Observers.end(), observer), Observers.end());
}

int64_t TGame::PlayedMilliseconds() const
{
    return Clock_.Elapsed(Now_());
}

// Makes the record from the game as it stands, with the clock read at this moment. The shuffle
// state goes in only when it is known and the game is in play or solved.
TGameRecord TGame::Record(bool withHistory) const
{
    TGameRecord record;
    record.TakeFrom(Board_);
    record.LightGrid = LightGrid_;
    record.PictureTitle = PictureTitle_;
    record.CarriedPicture = CarriedPicture_;
    // The record holds 32 bits: times beyond 2147483647 ms, nearly 25 days, stay at that limit.
    record.PlayedMilliseconds = int32_t(std::clamp<int64_t>(PlayedMilliseconds(), 0, INT32_MAX));
    if ((Phase_ == TGamePhase::Shuffled || Phase_ == TGamePhase::Solved) && ShuffleKnown_)
        record.Shuffle = Shuffle_;
    if (withHistory)
        record.History = History_.OwnPart();
    return record;
}

// --- Replacing the game ---

void TGame::NewPicture(const TPictureStart& picture)
{
    TGameStart start;
    TGameRecord& record = start.Record;
    record.TakeFrom(Board_);  // the cells beyond the new board keep what they hold
    record.ColumnsCount = picture.ColumnsCount;
    record.RowsCount = picture.RowsCount;
    record.LightGrid = picture.LightGrid;
    record.PictureTitle = picture.PictureTitle;
    record.CarriedPicture = picture.CarriedPicture;
    record.ResultedColumns = picture.ResultedColumns;
    record.ResultedRows = picture.ResultedRows;
    record.MovesCount = 0;
    record.WrongMoves = 0;
    // A scratch map without a view lays out the new picture's pieces; the board on the screen
    // stays untouched until ReplaceGame.
    TPieceMap ordered;
    ordered.SetView(nullptr);
    ordered.Map = record.Map;
    ordered.InitializeMap(picture.ResultedColumns, picture.ResultedRows);
    record.Map = ordered.Map;
    start.Phase = TGamePhase::InOrder;
    start.Modified = false;
    start.Pictures = picture.Pictures;
    start.PictureHash = picture.PictureHash;
    ReplaceGame(std::move(start), true);
}

void TGame::LoadGame(TGameStart start)
{
    ReplaceGame(std::move(start), false);
}

// Takes a snapshot in new objects, without the history. Undo and Redo later write newer snapshots
// into the same TKeptGame, so that leaving a game and coming back finds it as it was left.
std::shared_ptr<TKeptGame> TGame::KeepGame() const
{
    auto game = std::make_shared<TKeptGame>();
    game->Pictures = Pictures_;
    game->Phase = Phase_;
    game->UndoCount = History_.UndoCount;
    game->Title = Title_;
    game->PictureHash = PictureHash_;
    TGameRecord record = Record(false);
    if (ShuffleKnown_)
        record.Shuffle = Shuffle_;  // kept for the way back, whatever the phase
    game->Record = std::make_shared<const TGameRecord>(std::move(record));
    return game;
}

// Puts the new game in place and makes the replacement itself an undoable step. The old game is
// kept first, because ApplyTo overwrites the board. Then the state is set, the start of the loaded
// history is worked out, and the history becomes: earlier entries, one NewGame entry, the file's
// own entries.
void TGame::ReplaceGame(TGameStart start, bool newPicture)
{
    TChangeScope scope(*this);
    std::shared_ptr<TKeptGame> replaced = HasPicture() ? KeepGame() : nullptr;
    const TCounters replacedCounters = Board_.Counters();

    TGameRecord& record = start.Record;
    record.ApplyTo(Board_);
    // Overrides what the record left in the board; without a value the record decides.
    if (start.Modified)
        Board_.Modified = *start.Modified;
    PictureTitle_ = record.PictureTitle;
    CarriedPicture_ = record.CarriedPicture;
    LightGrid_ = record.LightGrid;
    Title_ = start.Title;
    Pictures_ = std::move(start.Pictures);
    PictureHash_ = std::move(start.PictureHash);
    ShuffleKnown_ = record.Shuffle.has_value();
    Shuffle_ = record.Shuffle.value_or(TShuffleState{start.AllowedFlipsIfUnknown, false});
    // Anything but InOrder enters as Shuffled, and SettlePhase turns it into Solved when no piece
    // remains. This must precede RestoreClock, which reads the phase.
    Phase_ = start.Phase == TGamePhase::InOrder ? TGamePhase::InOrder : TGamePhase::Shuffled;
    SettlePhase();
    // A game whose moves were all undone has played its time all the same.
    if (newPicture)
        Clock_.Reset();
    else
        RestoreClock(record.PlayedMilliseconds);

    // The file's own history follows the replacement, which starts the game where that
    // history starts: the game as loaded with every change of the file undone.
    TGameHistory loaded = std::move(record.History);
    TPieceMap startBoard = Board_;
    startBoard.SetView(nullptr);
    TGamePhase startPhase = Phase_;
    TShuffleState startShuffle = Shuffle_;
    // Walks the applied part backwards: a Position of 3 undoes entries 2, 1 and 0. Entries from
    // Position on wait for a redo and are not touched. A shuffle brings back its stored cells,
    // counters, phase and shuffle state; another change is undone on the board and means the game
    // was in play.
    for (size_t k = loaded.Position; k-- > 0;) {
        const THistoryEntry& entry = loaded.Entries[k];
        if (entry.Change.Kind == TChangeKind::Shuffle) {
            startBoard.SetBoardCells(entry.MapBefore);
            startBoard.SetCounters(entry.Change.Before);
            startPhase = entry.PhaseBefore;
            startShuffle = entry.ShuffleBefore;
        } else {
            startBoard.UndoChange(entry.Change);
            startPhase = TGamePhase::Shuffled;
        }
    }
    // Read now, because loaded is moved into the history below.
    const size_t loadedPosition = loaded.Position;
    if (!replaced) {
        History_.Clear();  // the first game: nothing before it to bring back
    } else {
        THistoryEntry entry;
        entry.Change.Kind = TChangeKind::NewGame;
        entry.Change.Before = replacedCounters;
        entry.Change.After = startBoard.Counters();
        entry.GameBefore = std::move(replaced);
        // By now KeepGame gives the new game, as loaded. Its board, shuffle, time, phase and undo
        // count are then set back to the start, since that is what a redo of this entry alone must
        // show.
        auto started = KeepGame();
        // The kept record is const, so it is changed in a copy and put back.
        TGameRecord startRecord = *started->Record;
        startRecord.TakeFrom(startBoard);
        startRecord.Shuffle = startShuffle;
        startRecord.PlayedMilliseconds = 0;
        started->Record = std::make_shared<const TGameRecord>(std::move(startRecord));
        started->Phase = startPhase;
        started->UndoCount = 0;
        entry.GameAfter = std::move(started);
        History_.Record(std::move(entry));
    }
    History_.UndoCount = 0;
    History_.AppendPart(std::move(loaded));
    // The position test comes before the subtraction, which is unsigned and would wrap around.
    if (History_.CanUndo() && start.WholeLoad && History_.Position > loadedPosition &&
        History_.Entries[History_.Position - loadedPosition - 1].Change.Kind == TChangeKind::NewGame) {
        // The NewGame entry lies just below the file's applied entries: at Position 9 with 3 of
        // them it is entry 9 - 3 - 1 = 5. WholeLoad remembers it, so that the next Undo can jump
        // from 9 to 5 in one step instead of going through the file's changes.
        const size_t newGame = History_.Position - loadedPosition - 1;
        THistoryEntry& entry = History_.Entries[newGame];
        entry.GameLoaded = KeepGame();
        entry.LoadedTo = History_.Position;
        entry.LoadedCounters = Board_.Counters();
        History_.WholeLoad = newGame;
    }
    Changed(TGameChange::Game);
    Changed(TGameChange::Board);
}

// Brings a kept game back without touching the history; the callers move Position and set the undo
// count. The counters come from the history entry and replace those of the record. Pictures handed
// in take precedence over the kept ones; null means the kept ones are shown.
void TGame::ShowKeptGame(const TKeptGame& game, const TCounters& counters,
                         std::shared_ptr<const TKeptPictures> pictures)
{
    const TGameRecord& record = *game.Record;
    record.ApplyTo(Board_);
    Board_.Map = record.Map;  // kept whole, beyond the board too: the game exactly as it was
    Board_.SetCounters(counters);
    PictureTitle_ = record.PictureTitle;
    CarriedPicture_ = record.CarriedPicture;
    LightGrid_ = record.LightGrid;
    Title_ = game.Title;
    PictureHash_ = game.PictureHash;
    Pictures_ = pictures ? std::move(pictures) : game.Pictures;
    ShuffleKnown_ = record.Shuffle.has_value();
    // Without a shuffle in the record the present state stays, but ShuffleKnown_ marks it as not
    // to be saved.
    Shuffle_ = record.Shuffle.value_or(Shuffle_);
    Phase_ = game.Phase;
    SettlePhase();
    RestoreClock(record.PlayedMilliseconds);
    Changed(TGameChange::Game);
    Changed(TGameChange::Board);
}

void TGame::RestoreClock(int64_t milliseconds)
{
    // A solved game's time stands; any other goes on from its next move.
    Clock_.Resume(milliseconds);
    if (Phase_ == TGamePhase::Solved)
        Clock_.Stop(Now_());
}

// Decides between Shuffled and Solved by the pieces remaining: 0 gives Solved, 3 gives Shuffled.
// NoPicture and InOrder stay, since a picture just opened in order is not a game won.
void TGame::SettlePhase()
{
    if (Phase_ == TGamePhase::Shuffled || Phase_ == TGamePhase::Solved)
        Phase_ = Board_.GetRemainingCount() == 0 ? TGamePhase::Solved : TGamePhase::Shuffled;
}

// --- The player's changes ---

void TGame::Randomize(bool allowFlip, TRandomSource& random)
{
    // The entry's Before half must be filled ahead of ResetCounters and RandomizeMap, and its
    // After half once the phase and counters are final; ShowChange restores either half as it
    // stands.
    if (!HasPicture())
        return;
    TChangeScope scope(*this);
    THistoryEntry shuffle;
    shuffle.Change.Kind = TChangeKind::Shuffle;
    shuffle.Change.Before = Board_.Counters();
    shuffle.PhaseBefore = Phase_;
    shuffle.MapBefore = Board_.BoardCells();
    shuffle.ShuffleBefore = Shuffle_;
    shuffle.TimeBefore = PlayedMilliseconds();
    Board_.ResetCounters();
    Board_.RandomizeMap(allowFlip, random);
    Board_.MovesCount = 0;
    Board_.WrongMoves = 0;
    // A fresh shuffle has no result recorded yet, so solving it counts again.
    Shuffle_ = {allowFlip, false};
    ShuffleKnown_ = true;
    Phase_ = TGamePhase::Shuffled;
    SettlePhase();
    Clock_.Reset();
    shuffle.Change.After = Board_.Counters();
    shuffle.MapAfter = Board_.BoardCells();
    shuffle.ShuffleAfter = Shuffle_;
    History_.Record(std::move(shuffle));
    Changed(TGameChange::Board);
}

// Opens no scope: the drag cell is no change of the game, and observers are not told.
void TGame::SetDragCell(int32_t column, int32_t row)
{
    Board_.DragColumn = column;
    Board_.DragRow = row;
}

void TGame::ClearDragCell()
{
    SetDragCell(-1, -1);
}

// The piece dropped is the one in the cell that SetDragCell named before. The scope gathers what
// the board calls back during the drop, so the observers get it as one change.
void TGame::DropPieceOn(int32_t column, int32_t row)
{
    TChangeScope scope(*this);
    Board_.DropDraggedPiece(column, row);
}

void TGame::FlipPieceHoriz(int32_t column, int32_t row)
{
    TChangeScope scope(*this);
    Board_.FlipPieceHoriz(column, row);
}

void TGame::FlipPieceVert(int32_t column, int32_t row)
{
    TChangeScope scope(*this);
    Board_.FlipPieceVert(column, row);
}

void TGame::HighlightCell(int32_t column, int32_t row)
{
    TChangeScope scope(*this);
    // The old cell is read before it is overwritten; observers need both to repaint them.
    Pending.Unmarked = {Board_.HighlightColumn, Board_.HighlightRow};
    Pending.Marked = {column, row};
    Board_.HighlightColumn = column;
    Board_.HighlightRow = row;
    Changed(TGameChange::Highlight);
}

// Setting the present value again tells nobody.
void TGame::SetLightGrid(bool lightGrid)
{
    if (lightGrid == LightGrid_)
        return;
    TChangeScope scope(*this);
    LightGrid_ = lightGrid;
    Changed(TGameChange::Settings);
}

// Exchanges the images only. The board and the history stay, and the change cannot be undone.
void TGame::RefitPictures(std::shared_ptr<const TKeptPictures> pictures)
{
    if (!HasPicture())
        return;
    TChangeScope scope(*this);
    Pictures_ = std::move(pictures);
    Changed(TGameChange::Pictures);
}

// Needs no call of Changed: the scope finds the cleared Modified by comparing the counters.
void TGame::MarkSaved()
{
    TChangeScope scope(*this);
    Board_.Modified = false;
    History_.MarkSaved();
}

// Observers are not told, and without a picture the call does nothing.
void TGame::CarryPicture(std::shared_ptr<const TCarriedPicture> picture)
{
    if (HasPicture())
        CarriedPicture_ = std::move(picture);
}

// Works only before there is a picture; afterwards the counts belong to the game being played.
void TGame::SetChosenCounts(int32_t columns, int32_t rows)
{
    if (HasPicture())
        return;
    Board_.ColumnsCount = columns;
    Board_.RowsCount = rows;
}

// Copies the cells inside the board and leaves those beyond it alone. It records no history entry
// and does not touch the clock.
void TGame::SetPosition(const TMapCells& map, const TCounters& counters)
{
    TChangeScope scope(*this);
    for (int32_t c = 0; c < std::min(Board_.ResultedColumns, MaxMapColumns); ++c)
        for (int32_t r = 0; r < std::min(Board_.ResultedRows, MaxMapRows); ++r)
            Board_.Map[c][r] = map[c][r];
    Board_.SetCounters(counters);
    SettlePhase();
    Changed(TGameChange::Board);
}

void TGame::Input()
{
    Clock_.Input(Now_());
}

void TGame::SetActive(bool active)
{
    Clock_.SetActive(active, Now_());
}

// --- What the piece map tells ---

void TGame::ChangedCell(int32_t column, int32_t row)
{
    // Lists up to two different cells, which is enough for a move. Drawing the piece and then the
    // frame of one cell reports it twice but lists it once; a third cell asks for the whole board
    // instead.
    const TCellPos cell{column, row};
    for (int k = 0; k < Pending.CellCount; ++k)
        if (Pending.ChangedCells[k] == cell)
            return;
    if (Pending.CellCount < 2)
        Pending.ChangedCells[Pending.CellCount++] = cell;
    else
        Changed(TGameChange::Board);  // never with the rules of the piece map
    Changed(TGameChange::Cells);
}

// Paints nothing: the window draws after GameChanged, from the cells noted here.
void TGame::DrawPiece(int32_t, int32_t, int32_t cellColumn, int32_t cellRow, bool, bool)
{
    ChangedCell(cellColumn, cellRow);
}

void TGame::DrawCellFrames(int32_t column, int32_t row, bool)
{
    ChangedCell(column, row);
}

void TGame::ShowMovesCount()
{
    Changed(TGameChange::Counters);
}

void TGame::ShowWrongMoves()
{
    Changed(TGameChange::Counters);
}

void TGame::ClearCounterTexts()
{
    Changed(TGameChange::Counters);
}

void TGame::UpdatePuzzleCursor(int32_t, int32_t)
{
    // The window sets the pointer's cursor over the cells that changed.
}

void TGame::BoardChanged(const TBoardChange& change)
{
    // A move or a flip of the player.
    THistoryEntry entry;
    entry.Change = change;
    History_.Record(std::move(entry));
    if (Phase_ == TGamePhase::InOrder)
        Phase_ = TGamePhase::Shuffled;  // a game in play from its first change
    // Taken after InOrder has become Shuffled, so the comparison below sees a game in play.
    const TGamePhase before = Phase_;
    SettlePhase();
    if (change.Kind != TChangeKind::Move)
        return;
    Clock_.Move(Now_());
    // Only the step from Shuffled to Solved counts; a move that finds the game already solved
    // gives no second result.
    if (before == TGamePhase::Shuffled && Phase_ == TGamePhase::Solved) {
        // Stopped first, so that RecordResult reads the final time.
        Clock_.Stop(Now_());
        RecordResult();
    }
}

// Hands out a result once for each shuffle. The flag is set in the game and in the newest shuffle
// entry of the game's own history, so neither undoing and repeating the last move nor redoing the
// shuffle earns another.
void TGame::RecordResult()
{
    if (Shuffle_.ResultRecorded)
        return;
    Shuffle_.ResultRecorded = true;
    ShuffleKnown_ = true;  // from here the file must say it, so that it is recorded once
    // The shuffle that started this game knows it too, for an undo and redo across it.
    for (size_t k = History_.Position; k-- > History_.OwnFirst();)
        if (History_.Entries[k].Change.Kind == TChangeKind::Shuffle) {
            // The search runs down from Position - 1 to OwnFirst: with 4 and 1 it looks at entries
            // 3, 2 and 1, and does not reach into the games before this one.
            History_.Entries[k].ShuffleAfter.ResultRecorded = true;
            break;
        }
    TSolvedGame solved;
    solved.Key.PictureHash = PictureHash_;
    solved.Key.Columns = Board_.ResultedColumns;
    solved.Key.Rows = Board_.ResultedRows;
    solved.Key.Flipping = Shuffle_.AllowedFlips;
    solved.PictureName = PictureTitle_;
    solved.Result.Milliseconds = PlayedMilliseconds();
    solved.Result.Moves = Board_.MovesCount;
    solved.Result.WrongMoves = Board_.WrongMoves;
    solved.Result.Undos = History_.UndoCount;
    // Held until the outermost scope ends, which reports it after the change itself.
    PendingSolved = std::move(solved);
}

// --- Undo and redo ---

const TKeptGame* TGame::GameComingWithUndo() const
{
    // Names the kept game that the next Undo would bring back, or null when that step stays within
    // the present game. It must choose as Undo does, including the jump over a whole load.
    if (!CanUndo())
        return nullptr;
    if (History_.WholeLoad && History_.Position == History_.Entries[*History_.WholeLoad].LoadedTo)
        return History_.Entries[*History_.WholeLoad].GameBefore.get();
    const THistoryEntry& entry = History_.Entries[History_.Position - 1];
    return entry.Change.Kind == TChangeKind::NewGame ? entry.GameBefore.get() : nullptr;
}

const TKeptGame* TGame::GameComingWithRedo() const
{
    if (!CanRedo())
        return nullptr;
    // At the WholeLoad entry Redo shows GameLoaded, the game as it was left; GameAfter would be
    // the start of its history.
    if (History_.WholeLoad && History_.Position == *History_.WholeLoad)
        return History_.Entries[*History_.WholeLoad].GameLoaded.get();
    const THistoryEntry& entry = History_.Entries[History_.Position];
    return entry.Change.Kind == TChangeKind::NewGame ? entry.GameAfter.get() : nullptr;
}

void TGame::Undo(std::shared_ptr<const TKeptPictures> pictures)
{
    if (!CanUndo())
        return;
    TChangeScope scope(*this);
    if (History_.WholeLoad && History_.Position == History_.Entries[*History_.WholeLoad].LoadedTo) {
        // Right after a game load: the game before it comes back whole.
        const THistoryEntry& load = History_.Entries[*History_.WholeLoad];
        *load.GameLoaded = *KeepGame();
        // The loaded game has just been put away in GameLoaded, because this call overwrites the
        // board. With WholeLoad 5 and LoadedTo 9, Position goes from 9 straight to 5, and Redo
        // goes back from 5 to 9.
        ShowKeptGame(*load.GameBefore, load.Change.Before, std::move(pictures));
        History_.UndoCount = load.GameBefore->UndoCount;
        History_.Position = *History_.WholeLoad;
    } else {
        ShowChange(History_.Entries[History_.Position - 1], true, std::move(pictures));
        // ShowChange comes first, since the entry is found through the Position that TakeUndo
        // changes.
        History_.TakeUndo();
        History_.WholeLoad.reset();  // the player works in the loaded game's own history
    }
    // Comes last, so that it adds to the count of the game now shown: one kept with 2 undos
    // returns with 3. Redo adds nothing.
    ++History_.UndoCount;
}

void TGame::Redo(std::shared_ptr<const TKeptPictures> pictures)
{
    if (!CanRedo())
        return;
    TChangeScope scope(*this);
    if (History_.WholeLoad && History_.Position == *History_.WholeLoad) {
        // The loaded game as it was loaded; from there its own changes are undone one by one.
        const THistoryEntry& load = History_.Entries[*History_.WholeLoad];
        *load.GameBefore = *KeepGame();
        ShowKeptGame(*load.GameLoaded, load.LoadedCounters, std::move(pictures));
        History_.UndoCount = load.GameLoaded->UndoCount;
        History_.Position = load.LoadedTo;
        // The jump is used up: the next Undo takes back the loaded game's last change, not the
        // load.
        History_.WholeLoad.reset();
    } else {
        ShowChange(History_.Entries[History_.Position], false, std::move(pictures));
        History_.TakeRedo();
        History_.WholeLoad.reset();
    }
}

// Shows one history entry, backwards or forwards, and sets board, phase, shuffle state and clock
// to match. It leaves Position to the caller.
void TGame::ShowChange(const THistoryEntry& entry, bool undo, std::shared_ptr<const TKeptPictures> pictures)
{
    const TBoardChange& change = entry.Change;
    switch (change.Kind) {
    case TChangeKind::Move:
    case TChangeKind::FlipHoriz:
    case TChangeKind::FlipVert: {
        if (undo)
            Board_.UndoChange(change);
        else
            Board_.RedoChange(change);
        // The changed cells are noted here for the repaint; a flip touches one cell, a move two.
        ChangedCell(change.Column1, change.Row1);
        if (change.Kind == TChangeKind::Move)
            ChangedCell(change.Column2, change.Row2);
        if (Phase_ == TGamePhase::InOrder)
            Phase_ = TGamePhase::Shuffled;
        // Read before SettlePhase, so that a solved game reopened by this step is noticed and its
        // clock set going.
        const TGamePhase before = Phase_;
        SettlePhase();
        if (before == TGamePhase::Solved && Phase_ == TGamePhase::Shuffled)
            Clock_.Resume(Clock_.Elapsed(Now_()));  // the solving move undone: play on
        else if (Phase_ == TGamePhase::Solved)
            Clock_.Stop(Now_());
        else
            Clock_.Input(Now_());
        break;
    }
    case TChangeKind::Shuffle:
        Board_.SetBoardCells(undo ? entry.MapBefore : entry.MapAfter);
        Board_.SetCounters(undo ? change.Before : change.After);
        Phase_ = undo ? entry.PhaseBefore : TGamePhase::Shuffled;
        Shuffle_ = undo ? entry.ShuffleBefore : entry.ShuffleAfter;
        ShuffleKnown_ = true;
        // Turns the Shuffled set above into Solved if the restored cells leave no piece out of
        // place.
        SettlePhase();
        // Undoing a shuffle gives back the time played before it. A redo, or an undo to the
        // picture in order, starts from zero.
        if (undo && entry.PhaseBefore != TGamePhase::InOrder)
            RestoreClock(entry.TimeBefore);
        else
            Clock_.Reset();
        Changed(TGameChange::Board);
        break;
    case TChangeKind::NewGame: {
        // The game leaving the screen is kept as it is now, for the way back.
        const std::shared_ptr<TKeptGame>& leaving = undo ? entry.GameAfter : entry.GameBefore;
        const std::shared_ptr<TKeptGame>& coming = undo ? entry.GameBefore : entry.GameAfter;
        *leaving = *KeepGame();
        // The leaving game has been written into the object its entry points to before this call
        // replaces the board, pictures and clock.
        ShowKeptGame(*coming, undo ? change.Before : change.After, std::move(pictures));
        // Each game has its own undo count, so the coming one brings back the count it was kept
        // with.
        History_.UndoCount = coming->UndoCount;
        break;
    }
    }
}

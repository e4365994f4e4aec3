#pragma once
// The game model: one game as the player knows it. The piece map with its rules, the undo
// history across the games that replaced each other, the phase, the playing time, what the
// shuffle allowed, the picture's identity and whether the game's result was recorded.
//
// Every operation tells the observers what it changed, once, when it is done (TGameChange):
// the window repaints those cells, the counters, the texts of the phase; nothing is inferred
// from what a label shows. A game solved by a move tells its result once (GameSolved); an
// undo and redo of the solving move, a reload of a solved game or a resume tell nothing new.
//
// The pictures of a game are the window's: the model keeps them as an opaque handle with the
// game (TKeptPictures), so that an undo across a replacement brings them back. Times are
// milliseconds of the clock source given at construction, so that tests need not wait.

#include "core/board/PieceMap.h"
#include "core/game/GameHistory.h"
#include "core/game/GameRecord.h"
#include "core/math/Random.h"
#include "core/results/BestResults.h"
#include "core/results/PlayClock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TGame;

struct TCellPos {
    int32_t Column = 0;
    int32_t Row = 0;
    friend bool operator==(const TCellPos&, const TCellPos&) = default;
};

// What one operation changed. The flags say what to show anew; the cells are those whose
// piece or frame changed (at most two: a move).
struct TGameChange {
    enum TWhat : uint32_t {
        Cells = 1u << 0,        // the pieces and frames of the cells listed
        Board = 1u << 1,        // every piece and frame
        Counters = 1u << 2,     // moves, wrong moves, the remaining count, undos
        Phase = 1u << 3,        // PhaseBefore is the phase it left
        HistoryEnds = 1u << 4,  // whether an undo or a redo can be made
        Modified = 1u << 5,     // the game changed since it was started or saved, or no more
        Game = 1u << 6,         // another game is on show: its pictures, settings and title
        Highlight = 1u << 7,    // the mark moved from Unmarked to Marked
        Settings = 1u << 8,     // a setting the game keeps (the light grid)
        Pictures = 1u << 9,     // the same game's pictures fitted anew (a resized window)
    };
    uint32_t What = 0;
    TCellPos ChangedCells[2];
    int CellCount = 0;
    TCellPos Unmarked;
    TCellPos Marked;
    TGamePhase PhaseBefore = TGamePhase::NoPicture;

    bool Has(TWhat what) const { return (What & what) != 0; }
    // True when the change touched any piece or frame of the board.
    bool Repaints() const { return (What & (Cells | Board | Game | Pictures)) != 0; }
};

// A game solved by a move, with what the best results keep of it. The date is the recorder's.
struct TSolvedGame {
    TResultKey Key;
    std::string PictureName;
    TResult Result;
};

class IGameObserver {
public:
    virtual ~IGameObserver() = default;
    virtual void GameChanged(const TGame& game, const TGameChange& change) = 0;
    // After the GameChanged of the move that solved the game, once per game.
    virtual void GameSolved(const TGame& /*game*/, const TSolvedGame& /*solved*/) {}
};

// A game to put in the place of the one in play: from a game file or the resume file.
struct TGameStart {
    // The settings, the board (its counts those that the pictures give), the counters, the
    // playing time, the shuffle's state and the game's own history.
    TGameRecord Record;
    TGamePhase Phase = TGamePhase::Shuffled;  // InOrder or Shuffled; Solved follows from the board
    std::optional<bool> Modified;             // none: the game's Modified stays as it is
    std::string Title;                        // the game file the caption names; empty for "Mosavel"
    std::shared_ptr<const TKeptPictures> Pictures;
    std::string PictureHash;
    // A game file: while the game is as loaded, one undo takes the whole load back.
    bool WholeLoad = false;
    // For a file of an earlier version, which does not say what its shuffle allowed: what the
    // player has chosen now. Not written back until the game's result is recorded, so that a
    // game loaded and saved again stays byte for byte.
    bool AllowedFlipsIfUnknown = false;
};

// A new game from a picture: the board in order.
struct TPictureStart {
    std::string PictureTitle;
    bool LightGrid = false;
    int32_t ColumnsCount = DefaultGridCount;  // the chosen counts the board was built with
    int32_t RowsCount = DefaultGridCount;
    int32_t ResultedColumns = 0;  // the board's counts, from the fitted picture
    int32_t ResultedRows = 0;
    std::shared_ptr<const TKeptPictures> Pictures;
    std::string PictureHash;
    // The picture's bytes, when the game carries them (a reload of a carried picture).
    std::shared_ptr<const TCarriedPicture> CarriedPicture;
};

// Milliseconds of the steady clock.
int64_t SteadyMilliseconds();

class TGame : private IBoardView {
public:
    using TClockSource = std::function<int64_t()>;

    explicit TGame(TClockSource now = SteadyMilliseconds);
    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;

    // Observers are told in the order they were added; the game does not own them.
    void AddObserver(IGameObserver* observer);
    void RemoveObserver(IGameObserver* observer);

    // --- The game as it stands ---
    const TPieceMap& Board() const { return Board_; }
    const TGameHistory& History() const { return History_; }
    TGamePhase Phase() const { return Phase_; }
    bool HasPicture() const { return Phase_ != TGamePhase::NoPicture; }
    const std::string& PictureTitle() const { return PictureTitle_; }
    const std::string& PictureHash() const { return PictureHash_; }
    bool LightGrid() const { return LightGrid_; }
    const std::string& Title() const { return Title_; }
    const TShuffleState& Shuffle() const { return Shuffle_; }
    const std::shared_ptr<const TKeptPictures>& Pictures() const { return Pictures_; }
    // The picture's bytes when the game carries them (a game file saved with its picture):
    // the game is shown from them and its saves write them. None for a picture of a file.
    const std::shared_ptr<const TCarriedPicture>& CarriedPicture() const { return CarriedPicture_; }
    int32_t UndoCount() const { return History_.UndoCount; }
    bool CanUndo() const { return HasPicture() && History_.CanUndo(); }
    bool CanRedo() const { return HasPicture() && History_.CanRedo(); }
    const TPlayClock& Clock() const { return Clock_; }
    int64_t PlayedMilliseconds() const;
    int64_t Now() const { return Now_(); }
    // The resume policy: a game in play is kept for the next start; no picture, a picture not
    // yet shuffled (nothing to lose) and a solved game are not.
    bool IsWorthResuming() const { return Phase_ == TGamePhase::Shuffled; }
    // The game as a save writes it; without its history when withHistory is false.
    TGameRecord Record(bool withHistory = true) const;

    // --- Replacing the game ---
    void NewPicture(const TPictureStart& start);
    void LoadGame(TGameStart start);

    // --- The player's changes ---
    // Shuffles the board; allowFlip is what the game's result is recorded under.
    void Randomize(bool allowFlip, TRandomSource& random = ProgramRandom());
    // The drag cell: where a drag began (a left press, or a piece picked up by the keyboard).
    void SetDragCell(int32_t column, int32_t row);
    void ClearDragCell();
    bool AcceptsDropOn(int32_t column, int32_t row) const { return Board_.AcceptsDropOn(column, row); }
    // The move of the dragged piece onto the cell, with the wrong-move rule.
    void DropPieceOn(int32_t column, int32_t row);
    void FlipPieceHoriz(int32_t column, int32_t row);
    void FlipPieceVert(int32_t column, int32_t row);
    // The mark of the right button: the cell marked before is unmarked.
    void HighlightCell(int32_t column, int32_t row);
    void SetLightGrid(bool lightGrid);
    // The game's pictures fitted anew to the window: the same game, the same board.
    void RefitPictures(std::shared_ptr<const TKeptPictures> pictures);
    // A save of the game was written: not modified from here.
    void MarkSaved();
    // The game carries its picture from here (it was saved with it): the same picture, so
    // nothing on show changes.
    void CarryPicture(std::shared_ptr<const TCarriedPicture> picture);
    // The grid counts chosen for the next picture. Before any picture they are the board's
    // counts too (what a save without a game writes); a board keeps those it was built with.
    void SetChosenCounts(int32_t columns, int32_t rows);

    // --- Undo and redo ---
    // The game an undo or redo would put on show in place of this one, or none. Its pictures,
    // when not kept or not fitted to the window any more, are decoded by the caller first and
    // handed to Undo or Redo, so that a picture that is gone changes nothing.
    const TKeptGame* GameComingWithUndo() const;
    const TKeptGame* GameComingWithRedo() const;
    void Undo(std::shared_ptr<const TKeptPictures> pictures = nullptr);
    void Redo(std::shared_ptr<const TKeptPictures> pictures = nullptr);

    // --- The player's time ---
    // Any input of the player but a move (a key, a button, the pointer over the window).
    void Input();
    // The window became active and not minimised, or stopped being so.
    void SetActive(bool active);

    // A position put on the board from outside the rules (a tool, a test): the cells of the
    // board and the counters as given; nothing goes into the history.
    void SetPosition(const TMapCells& map, const TCounters& counters);

private:
    class TChangeScope;

    // IBoardView: what the piece map tells while an operation runs.
    void DrawPiece(int32_t pieceColumn, int32_t pieceRow, int32_t cellColumn, int32_t cellRow, bool flipHoriz,
                   bool flipVert) override;
    void DrawCellFrames(int32_t column, int32_t row, bool highlight) override;
    void ShowMovesCount() override;
    void ShowWrongMoves() override;
    void ClearCounterTexts() override;
    void UpdatePuzzleCursor(int32_t column, int32_t row) override;
    void BoardChanged(const TBoardChange& change) override;

    void ReplaceGame(TGameStart start, bool newPicture);
    std::shared_ptr<TKeptGame> KeepGame() const;
    void ShowKeptGame(const TKeptGame& game, const TCounters& counters, std::shared_ptr<const TKeptPictures> pictures);
    void ShowChange(const THistoryEntry& entry, bool undo, std::shared_ptr<const TKeptPictures> pictures);
    // The phase after the board changed: a shuffled game is solved exactly when every piece
    // is in its own cell.
    void SettlePhase();
    void RestoreClock(int64_t milliseconds);
    void RecordResult();
    void ChangedCell(int32_t column, int32_t row);
    void Changed(TGameChange::TWhat what) { Pending.What |= what; }

    TClockSource Now_;
    TPieceMap Board_;
    TGameHistory History_;
    TGamePhase Phase_ = TGamePhase::NoPicture;
    TPlayClock Clock_;
    TShuffleState Shuffle_;
    bool ShuffleKnown_ = false;  // the shuffle's state came from a shuffle or a file that says it
    std::string PictureTitle_;
    std::string PictureHash_;
    std::shared_ptr<const TCarriedPicture> CarriedPicture_;
    bool LightGrid_ = false;
    std::string Title_;
    std::shared_ptr<const TKeptPictures> Pictures_;
    std::vector<IGameObserver*> Observers;

    // What the operation running now has changed so far, and a solved game it has to tell.
    int ScopeDepth = 0;
    TGameChange Pending;
    std::optional<TSolvedGame> PendingSolved;
};

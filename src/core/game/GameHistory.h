#pragma once
// The undo history of the game in progress: every change a player made, in order, each with
// what it takes to undo and redo it exactly (TBoardChange for moves and flips, the whole board
// for a shuffle, both games for a replacement by a picture or game load).
//
// Entries [0, Position) are done; the rest were undone and can be redone until a new change
// drops them. A replacement (NewGame) keeps the game it replaced, with its decoded pictures,
// so that the history runs on across games; a game file holds only its own game's part
// (the entries after the last replacement), in the section of its own "MosavelHistory".
//
// The history is bounded: past MaxHistoryBytes (an estimate of what its entries hold) the
// oldest entries are dropped, and undo stops at the oldest one kept.

#include "core/board/BoardChange.h"
#include "core/board/MapCell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TStoredTextList;
struct TGameRecord;

// Where a game stands: no picture yet, a picture just loaded in order, shuffled and in play, or
// solved (a shuffled game with every piece in its own cell).
enum class TGamePhase : uint8_t { NoPicture, InOrder, Shuffled, Solved };

// What a shuffle decided for the game it started: whether it mirrored pieces (the category of
// the game's result) and whether that game's result has been recorded.
struct TShuffleState {
    bool AllowedFlips = false;
    bool ResultRecorded = false;
    friend bool operator==(const TShuffleState&, const TShuffleState&) = default;
};

// The decoded pictures of a game, which only the window knows; kept by a replacement entry.
struct TKeptPictures {
    virtual ~TKeptPictures() = default;
};

// A whole game as a replacement found it.
struct TKeptGame;

struct THistoryEntry {
    TBoardChange Change;
    // Shuffle: the board's cells before and after, rows outer; the phase, the shuffle's state
    // and the playing time before, and the shuffle's state after.
    std::vector<TMapCell> MapBefore;
    std::vector<TMapCell> MapAfter;
    TGamePhase PhaseBefore = TGamePhase::Shuffled;
    TShuffleState ShuffleBefore;
    TShuffleState ShuffleAfter;
    int64_t TimeBefore = 0;  // not kept in files: a shuffle undone there starts its time at 0
    // NewGame: the game replaced and the new game as it started.
    std::shared_ptr<TKeptGame> GameBefore;
    std::shared_ptr<TKeptGame> GameAfter;
    // A game load: the game as loaded, where the file's own done changes end, and its counters.
    std::shared_ptr<TKeptGame> GameLoaded;
    size_t LoadedTo = 0;
    TCounters LoadedCounters;
};

class TGameHistory {
public:
    std::vector<THistoryEntry> Entries;
    size_t Position = 0;
    int32_t UndoCount = 0;  // undos of this game, shown and saved with it
    // A game load just made: its NewGame entry. While the game is as loaded, one undo brings
    // the game before it back whole (the file's own changes are undone after a redo).
    std::optional<size_t> WholeLoad;

    bool CanUndo() const { return Position > 0; }
    bool CanRedo() const { return Position < Entries.size(); }

    // A new change, done: what was undone before it can no longer be redone.
    void Record(THistoryEntry entry);
    // A game file's own part appended after the replacement entry of its load (Position at
    // the end): its entries, its position and its undo count; past the bound the oldest go.
    void AppendPart(TGameHistory&& part);
    // The entry to undo, now counted undone; the entry to redo, now counted done.
    const THistoryEntry& TakeUndo();
    const THistoryEntry& TakeRedo();
    void Clear();

    // After a save of the game at Position: every state of this game records as modified
    // exactly when a swap (a move or a shuffle) lies between it and the saved one.
    void MarkSaved();

    // The entries of the game at Position: after the last replacement before it and up to the
    // next one. First index and end.
    size_t OwnFirst() const;
    size_t OwnEnd() const;
    // Just that part, as a game file holds it: what a save or the resume file writes.
    TGameHistory OwnPart() const;
    // The same, into a history whose memory is used again (the resume file's writer hands
    // back the record it wrote, so that the next copy makes no new pages).
    void CopyOwnPartTo(TGameHistory& part) const;

    // What the entries hold, as estimated by EntryBytes.
    size_t HeldBytes() const { return Bytes; }

    // Reading and writing the game's part in a game file; a board of that many cells. A part
    // that does not fit the board is reported once and dropped: the game loads without it.
    // What is read is bounded as the history in memory is (MaxHistoryBytes), whatever the file
    // holds or its count says.
    void Read(TStoredTextList& list, int32_t columns, int32_t rows);
    bool Write(TStoredTextList& list) const;  // false: nothing to write

private:
    void DropOldest();
    size_t Bytes = 0;
};

// What an entry holds: itself, its boards and, for a replacement, the records of its games
// (their pictures are bounded by MaxGamesWithPictures on their own).
size_t EntryBytes(const THistoryEntry& entry);

// About 18,000 moves, or 140 shuffles of a 30 x 30 board. A game file and the resume file
// hold the game's own part of it, so the bound keeps them below a megabyte, and the resume
// file's write, made while the player plays, short. A dropping takes the history down to
// seven eighths of the bound, so that a move at the bound costs the same as any other on
// average.
inline constexpr size_t MaxHistoryBytes = size_t(3) << 20;

struct TKeptGame {
    std::shared_ptr<const TKeptPictures> Pictures;  // none: decoded again from the file
    // The counters are the replacement entry's (Before for the game replaced, After for the new).
    TGamePhase Phase = TGamePhase::Shuffled;
    int32_t UndoCount = 0;
    std::string Title;        // the caption's path; empty for "Mosavel"
    std::string PictureHash;  // the identity of the picture as it was decoded
    // The board, the settings, the shuffle's state and the playing time as the game was left.
    std::shared_ptr<const TGameRecord> Record;
};

// Kept pictures of at most this many replaced games; older ones are decoded again. About
// 4.5 MB a game on a full-HD screen: four keep ten loads in a row within the memory budget.
inline constexpr size_t MaxGamesWithPictures = 4;

namespace GameHistoryText {
inline constexpr const char* CannotReadHistory = "The undo history of the game cannot be read.";
}

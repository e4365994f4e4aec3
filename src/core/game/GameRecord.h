#pragma once
// A game file and the options file as plain values. Reading is parse, then check, then
// apply: a record is read whole from a stored text list (limits reported by the list, as
// every read of the files is) before its owner looks at it, so that nothing of a game on
// screen changes while a file is read. Writing goes the other way, from a record.
//
// Every read starts from the record's current value as its default (the game window puts
// its own values there first); a value outside its limits keeps that default.
//
// Sections of the game's own, beyond the keys above (see GameRecord.cpp, OwnSections), are
// read and written with the record; other programs' keys and sections stay in the list.

#include "core/board/PieceMap.h"
#include "core/game/CarriedPicture.h"
#include "core/game/GameHistory.h"
#include "core/store/StoredTextList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The four keys that both files share.
struct TCommonSettings {
    int32_t ColumnsCount = DefaultGridCount;  // 5 to 30
    int32_t RowsCount = DefaultGridCount;
    bool LightGrid = false;
    std::string PictureTitle;  // the full path of the picture

    void ReadCommon(TStoredTextList& list);
    void WriteCommon(TStoredTextList& list) const;
};

struct TGameRecord : TCommonSettings {
    int32_t ResultedColumns = 0;  // 1 to 30 once read
    int32_t ResultedRows = 0;
    int32_t MovesCount = 0;
    int32_t WrongMoves = 0;
    TMapCells Map{};  // only the ResultedColumns x ResultedRows board means anything
    // The game's own section "MosavelPlayTime": milliseconds played (0: none written).
    int32_t PlayedMilliseconds = 0;
    // The game's own part of the undo history (its own section; none in older files).
    TGameHistory History;
    // What the shuffle of a shuffled game allowed and whether its result was recorded (its own
    // section); none for a game never shuffled, and for files of earlier versions.
    std::optional<TShuffleState> Shuffle;
    // The picture the file carries (its own section, last in the file); none for a game saved
    // without it. Shared: a 64 MB picture is not copied with the record.
    std::shared_ptr<const TCarriedPicture> CarriedPicture;

    // The OnLoad of a game file's list. Raises "The file holds no game." when the settings
    // section holds none of the game's eight keys, and the damage of a carried picture
    // (ReadCarriedPicture) before anything else is read, so that it is the one report.
    void Read(TStoredTextList& list);
    // The OnSave of a game file's list: the settings, then "Map" erased and written anew
    // after every other section, then the game's own sections, the carried picture last, so
    // that without it the file is byte for byte what it is with it, less its end. Raises,
    // before anything is written, when the picture's name would not read back.
    void Write(TStoredTextList& list);

    // The board state of a piece map, and back: counts, counters and the board's cells.
    // Applying leaves the cells outside the board, Modified and the drag cell as they are.
    void TakeFrom(const TPieceMap& board);
    void ApplyTo(TPieceMap& board) const;

    // The same game: every key a save writes, the board's cells only, the history and the
    // carried picture.
    bool SameGame(const TGameRecord& other) const;
};

// The resume file: the game in progress as a game file, with what the window showed around
// it in a section of its own ("MosavelResume").
struct TResumeRecord : TGameRecord {
    std::string Caption;        // the game file the caption names; empty for "Mosavel"
    std::string LastGameTitle;  // empty: the options file's stays
    bool Modified = false;
    TGamePhase Phase = TGamePhase::Shuffled;  // InOrder or Shuffled
    // The cell whose mark was on show, within the board; -1, -1 for none.
    int32_t HighlightColumn = -1;
    int32_t HighlightRow = -1;
    bool AllowFlip = false;  // the box as it was; a file without it keeps the default

    bool Marked() const { return HighlightColumn >= 0 && HighlightRow >= 0; }
    void Read(TStoredTextList& list);
    void Write(TStoredTextList& list);
};

struct TOptionsRecord : TCommonSettings {
    bool AllowFlip = false;
    std::string LastGameTitle;  // an empty value in the file is ignored
    // Beyond the design, in a section of its own: whether the game in progress is kept for
    // the next start. Written only when off, so that the file stays as it was otherwise.
    bool ResumeGames = true;

    void Read(TStoredTextList& list);
    void Write(TStoredTextList& list);
};

// True when a text reads back from the files as it was written: no line break or zero byte,
// and at most MaxPathLength characters. Every name the game stores must be such a text.
bool IsStorableText(std::string_view text);

namespace GameRecordText {
inline constexpr const char* NoGameInFile = "The file holds no game.";
inline constexpr const char* CannotStoreName = "The name cannot be stored in the game's files.";
}  // namespace GameRecordText

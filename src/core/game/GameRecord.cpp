// Reading and writing the options file and game files: the keys, their order and their
// limits are in GameFileKeys.h.
#include "core/game/GameRecord.h"

#include "core/error/Protocol.h"
#include "core/game/GameFileKeys.h"
#include "core/text/CharacterCount.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace Key = GameFileKey;
namespace Limit = GameFileLimit;

namespace {
// The key of a cell, "C" + n and the like, built in place: a game reads and writes 3600.
class CellKey {
public:
    CellKey(const char* prefix, int32_t cellNumber)
    {
        const size_t length = std::strlen(prefix);
        std::memcpy(Text, prefix, length);
        Length = size_t(std::to_chars(Text + length, Text + sizeof Text, cellNumber).ptr - Text);
    }
    operator std::string_view() const { return {Text, Length}; }

private:
    char Text[16];  // a prefix of two letters and at most eleven characters of a number
    size_t Length = 0;
};

// A file that names none of the settings of a game (binary garbage, a file of another
// program) is no game: loading it would only put the current picture in order.
bool HoldsGame(const TStoredTextList& list)
{
    static const char* const keys[] = {Key::ColumnsCount, Key::RowsCount,       Key::LightGrid,
                                       Key::PictureTitle, Key::ResultedColumns, Key::ResultedRows,
                                       Key::MovesCount,   Key::WrongMoves};
    // A zero byte ends the text of a file, so no stored value can equal this one.
    const std::string missing(1, '\0');
    for (const char* key : keys)
        if (list.IniFile->ReadString(Key::GameSection, key, missing) != missing)
            return true;
    return false;
}

// Every section of that name: a file with two of them would otherwise read back the second.
void EraseEverySection(TStoredTextList& list, const char* section)
{
    do
        list.EraseSection(section);
    while (list.IniFile && list.IniFile->HasSection(section));
}

void CheckStorable(const char* function, const std::string& text)
{
    if (!IsStorableText(text))
        Raise(function, GameRecordText::CannotStoreName, text);
}

// A section of the game's own beside the keys above (undo history, playing time, ...): old
// readers pass over it, so the file stays readable both ways. Read after the map; written
// after every other section, and erased when the record has nothing for it, so that a
// section of an earlier game in the same list never stays behind. To add one: a member of
// TGameRecord, the section's name and keys in GameFileKeys.h, and a row here.
struct TOwnSection {
    const char* Name;
    void (*Read)(TGameRecord& record, TStoredTextList& list);
    // Writes the section's keys; false (nothing written) when the record holds nothing for it.
    bool (*Write)(const TGameRecord& record, TStoredTextList& list);
};

const std::vector<TOwnSection>& OwnSections()
{
    static const std::vector<TOwnSection> sections = {
        {Key::PlayTimeSection,
         [](TGameRecord& record, TStoredTextList& list) {
             record.PlayedMilliseconds = 0;
             list.ReadInt(Key::PlayTimeSection, Key::PlayedMilliseconds, 0, Limit::MaxCounter,
                          record.PlayedMilliseconds);
         },
         [](const TGameRecord& record, TStoredTextList& list) {
             if (record.PlayedMilliseconds <= 0)
                 return false;
             list.WriteInt(Key::PlayTimeSection, Key::PlayedMilliseconds, record.PlayedMilliseconds);
             return true;
         }},
        {Key::HistorySection,
         [](TGameRecord& record, TStoredTextList& list) {
             record.History.Read(list, record.ResultedColumns, record.ResultedRows);
         },
         [](const TGameRecord& record, TStoredTextList& list) { return record.History.Write(list); }},
        {Key::ShuffleSection,
         [](TGameRecord& record, TStoredTextList& list) {
             record.Shuffle.reset();
             if (!list.IniFile->HasSection(Key::ShuffleSection))
                 return;
             TShuffleState shuffle;
             list.ReadBool(Key::ShuffleSection, Key::AllowedFlips, shuffle.AllowedFlips);
             list.ReadBool(Key::ShuffleSection, Key::ResultRecorded, shuffle.ResultRecorded);
             record.Shuffle = shuffle;
         },
         [](const TGameRecord& record, TStoredTextList& list) {
             if (!record.Shuffle)
                 return false;
             list.WriteBool(Key::ShuffleSection, Key::AllowedFlips, record.Shuffle->AllowedFlips);
             list.WriteBool(Key::ShuffleSection, Key::ResultRecorded, record.Shuffle->ResultRecorded);
             return true;
         }},
    };
    return sections;
}

bool SameEntries(const TGameHistory& a, const TGameHistory& b)
{
    if (a.Position != b.Position || a.UndoCount != b.UndoCount || a.Entries.size() != b.Entries.size())
        return false;
    for (size_t k = 0; k < a.Entries.size(); ++k) {
        const THistoryEntry& x = a.Entries[k];
        const THistoryEntry& y = b.Entries[k];
        if (!(x.Change == y.Change) || x.MapBefore != y.MapBefore || x.MapAfter != y.MapAfter ||
            (x.Change.Kind == TChangeKind::Shuffle &&
             (x.PhaseBefore != y.PhaseBefore || x.ShuffleBefore != y.ShuffleBefore || x.ShuffleAfter != y.ShuffleAfter)))
            return false;
    }
    return true;
}
}  // namespace

bool IsStorableText(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos &&
           CountCharacters(text) <= size_t(Limit::MaxPathLength);
}

void TCommonSettings::ReadCommon(TStoredTextList& list)
{
    list.ReadInt(Key::GameSection, Key::ColumnsCount, Limit::MinGridCount, Limit::MaxGridCount, ColumnsCount);
    list.ReadInt(Key::GameSection, Key::RowsCount, Limit::MinGridCount, Limit::MaxGridCount, RowsCount);
    LightGrid = false;
    list.ReadBool(Key::GameSection, Key::LightGrid, LightGrid);
    list.ReadText(Key::GameSection, Key::PictureTitle, Limit::MaxPathLength, PictureTitle, true);
}

void TCommonSettings::WriteCommon(TStoredTextList& list) const
{
    list.WriteInt(Key::GameSection, Key::ColumnsCount, ColumnsCount);
    list.WriteInt(Key::GameSection, Key::RowsCount, RowsCount);
    list.WriteBool(Key::GameSection, Key::LightGrid, LightGrid);
    list.WriteText(Key::GameSection, Key::PictureTitle, PictureTitle);
}

void TGameRecord::Read(TStoredTextList& list)
{
    if (!HoldsGame(list))
        Raise("TGameRecord::Read", GameRecordText::NoGameInFile, list.FileName);
    CarriedPicture = ReadCarriedPicture(list);
    // The bytes are the record's now, and written again by its save: the section's text, a
    // third larger than they are, is not kept beside them.
    if (CarriedPicture)
        EraseEverySection(list, Key::PictureSection);
    ReadCommon(list);

    ResultedColumns = ColumnsCount;
    list.ReadInt(Key::GameSection, Key::ResultedColumns, Limit::MinBoardCount, Limit::MaxBoardCount, ResultedColumns);
    ResultedRows = RowsCount;
    list.ReadInt(Key::GameSection, Key::ResultedRows, Limit::MinBoardCount, Limit::MaxBoardCount, ResultedRows);
    MovesCount = 0;
    list.ReadInt(Key::GameSection, Key::MovesCount, 0, Limit::MaxCounter, MovesCount);
    WrongMoves = 0;
    list.ReadInt(Key::GameSection, Key::WrongMoves, 0, Limit::MaxCounter, WrongMoves);

    // A cell the file leaves out shows its own piece, unmirrored.
    const int32_t columns = ResultedColumns;
    const int32_t rows = ResultedRows;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t n = r * columns + c;
            TMapCell& cell = Map[c][r];
            cell = {c, r, false, false};
            list.ReadInt(Key::MapSection, CellKey(Key::PieceColumnPrefix, n), 0, columns - 1, cell.PieceColumn);
            list.ReadInt(Key::MapSection, CellKey(Key::PieceRowPrefix, n), 0, rows - 1, cell.PieceRow);
            list.ReadBool(Key::MapSection, CellKey(Key::FlipHorizPrefix, n), cell.FlipHoriz);
            list.ReadBool(Key::MapSection, CellKey(Key::FlipVertPrefix, n), cell.FlipVert);
        }
    for (const TOwnSection& section : OwnSections())
        section.Read(*this, list);
}

void TGameRecord::Write(TStoredTextList& list)
{
    CheckStorable("TGameRecord::Write", PictureTitle);
    WriteCommon(list);
    list.WriteInt(Key::GameSection, Key::ResultedColumns, ResultedColumns);
    list.WriteInt(Key::GameSection, Key::ResultedRows, ResultedRows);
    list.WriteInt(Key::GameSection, Key::MovesCount, MovesCount);
    list.WriteInt(Key::GameSection, Key::WrongMoves, WrongMoves);

    // No cell of an earlier, larger board may stay behind.
    EraseEverySection(list, Key::MapSection);
    TStoredTextList::TSectionWriter map = list.SectionWriter(Key::MapSection);
    const int32_t columns = ResultedColumns;
    for (int32_t r = 0; r < ResultedRows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t n = r * columns + c;
            const TMapCell& cell = Map[c][r];
            map.WriteInt(CellKey(Key::PieceColumnPrefix, n), cell.PieceColumn);
            map.WriteInt(CellKey(Key::PieceRowPrefix, n), cell.PieceRow);
            map.WriteBool(CellKey(Key::FlipHorizPrefix, n), cell.FlipHoriz);
            map.WriteBool(CellKey(Key::FlipVertPrefix, n), cell.FlipVert);
        }
    for (const TOwnSection& section : OwnSections()) {
        EraseEverySection(list, section.Name);
        section.Write(*this, list);
    }
    EraseEverySection(list, Key::PictureSection);
    if (CarriedPicture)
        WriteCarriedPicture(list, *CarriedPicture);
}

void TGameRecord::TakeFrom(const TPieceMap& board)
{
    ColumnsCount = board.ColumnsCount;
    RowsCount = board.RowsCount;
    ResultedColumns = board.ResultedColumns;
    ResultedRows = board.ResultedRows;
    MovesCount = board.MovesCount;
    WrongMoves = board.WrongMoves;
    Map = board.Map;
}

void TGameRecord::ApplyTo(TPieceMap& board) const
{
    board.ColumnsCount = ColumnsCount;
    board.RowsCount = RowsCount;
    board.ResultedColumns = ResultedColumns;
    board.ResultedRows = ResultedRows;
    board.MovesCount = MovesCount;
    board.WrongMoves = WrongMoves;
    for (int32_t c = 0; c < ResultedColumns && c < MaxMapColumns; ++c)
        for (int32_t r = 0; r < ResultedRows && r < MaxMapRows; ++r)
            board.Map[c][r] = Map[c][r];
}

bool TGameRecord::SameGame(const TGameRecord& other) const
{
    if (ColumnsCount != other.ColumnsCount || RowsCount != other.RowsCount || LightGrid != other.LightGrid ||
        PictureTitle != other.PictureTitle || ResultedColumns != other.ResultedColumns ||
        ResultedRows != other.ResultedRows || MovesCount != other.MovesCount || WrongMoves != other.WrongMoves ||
        Shuffle != other.Shuffle || bool(CarriedPicture) != bool(other.CarriedPicture) ||
        (CarriedPicture && (CarriedPicture->Sha256 != other.CarriedPicture->Sha256 ||
                            CarriedPicture->FileName != other.CarriedPicture->FileName)))
        return false;
    for (int32_t c = 0; c < ResultedColumns && c < MaxMapColumns; ++c)
        for (int32_t r = 0; r < ResultedRows && r < MaxMapRows; ++r)
            if (!(Map[c][r] == other.Map[c][r]))
                return false;
    return SameEntries(History, other.History);
}

void TResumeRecord::Read(TStoredTextList& list)
{
    TGameRecord::Read(list);
    list.ReadText(Key::ResumeSection, Key::ResumeCaption, Limit::MaxPathLength, Caption, true);
    list.ReadText(Key::ResumeSection, Key::ResumeLastGameTitle, Limit::MaxPathLength, LastGameTitle, false);
    list.ReadBool(Key::ResumeSection, Key::ResumeModified, Modified);
    std::string phase = Phase == TGamePhase::InOrder ? "N" : "P";
    list.ReadText(Key::ResumeSection, Key::ResumePhase, 1, phase, false);
    Phase = phase == "N" ? TGamePhase::InOrder : TGamePhase::Shuffled;
    HighlightColumn = HighlightRow = -1;
    list.ReadInt(Key::ResumeSection, Key::ResumeHighlightColumn, -1, ResultedColumns - 1, HighlightColumn);
    list.ReadInt(Key::ResumeSection, Key::ResumeHighlightRow, -1, ResultedRows - 1, HighlightRow);
    if (!Marked())
        HighlightColumn = HighlightRow = -1;  // half a mark is none
    list.ReadBool(Key::ResumeSection, Key::ResumeAllowFlip, AllowFlip);
}

void TResumeRecord::Write(TStoredTextList& list)
{
    CheckStorable("TResumeRecord::Write", Caption);
    CheckStorable("TResumeRecord::Write", LastGameTitle);
    TGameRecord::Write(list);
    EraseEverySection(list, Key::ResumeSection);
    TStoredTextList::TSectionWriter section = list.SectionWriter(Key::ResumeSection);
    section.WriteText(Key::ResumeCaption, Caption);
    section.WriteText(Key::ResumeLastGameTitle, LastGameTitle);
    section.WriteBool(Key::ResumeModified, Modified);
    section.WriteText(Key::ResumePhase, Phase == TGamePhase::InOrder ? "N" : "P");
    if (Marked()) {
        section.WriteInt(Key::ResumeHighlightColumn, HighlightColumn);
        section.WriteInt(Key::ResumeHighlightRow, HighlightRow);
    }
    section.WriteBool(Key::ResumeAllowFlip, AllowFlip);
}

void TOptionsRecord::Read(TStoredTextList& list)
{
    ReadCommon(list);
    AllowFlip = false;
    list.ReadBool(Key::GameSection, Key::AllowFlip, AllowFlip);
    list.ReadText(Key::GameSection, Key::LastGameTitle, Limit::MaxPathLength, LastGameTitle, false);
    ResumeGames = true;
    list.ReadBool(Key::ResumeSection, Key::ResumeGames, ResumeGames);
}

void TOptionsRecord::Write(TStoredTextList& list)
{
    CheckStorable("TOptionsRecord::Write", PictureTitle);
    CheckStorable("TOptionsRecord::Write", LastGameTitle);
    WriteCommon(list);
    list.WriteBool(Key::GameSection, Key::AllowFlip, AllowFlip);
    list.WriteText(Key::GameSection, Key::LastGameTitle, LastGameTitle);
    if (!ResumeGames)
        list.WriteBool(Key::ResumeSection, Key::ResumeGames, false);
}

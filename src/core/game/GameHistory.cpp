/*
 * Keeps one line of changes across the games that replaced each other and stores the current
 * game's share of it as text. Position divides the entries: those before it are done and can be
 * undone, those from it on can be redone. Record cuts off the redo side and appends, while
 * TakeUndo and TakeRedo just move Position. NewGame entries part the games, and OwnFirst and
 * OwnEnd find the stretch of the game on show for saving, copying and marking. EntryText and
 * TEntryReader must agree field by field. Bytes follows what is added and removed, so that
 * DropOldest can keep the history bounded.
 */
#include "core/game/GameHistory.h"

#include "core/error/Protocol.h"
#include "core/game/GameFileKeys.h"
#include "core/game/GameRecord.h"
#include "core/store/StoredTextList.h"
#include "core/text/IntegerText.h"

#include <algorithm>
#include <string_view>

namespace Key = GameFileKey;

namespace {
// The kinds that make a game count as modified when MarkSaved walks over them; a flip alone does
// not.
bool IsSwap(const THistoryEntry& entry)
{
    return entry.Change.Kind == TChangeKind::Move || entry.Change.Kind == TChangeKind::Shuffle;
}

// A cell in three characters: piece column, piece row, the two flags.
constexpr std::string_view Digits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

// The leading comma makes the whole map one field of the entry. A piece of column 10 and row 3,
// flipped vertically only, becomes "A32". The remainder keeps the index inside the 32 digits and
// changes nothing for boards of up to 30 columns or rows.
void AppendMap(std::string& text, const std::vector<TMapCell>& cells)
{
    text += ',';
    for (const TMapCell& cell : cells) {
        text += Digits[size_t(cell.PieceColumn) % Digits.size()];
        text += Digits[size_t(cell.PieceRow) % Digits.size()];
        text += char('0' + (cell.FlipHoriz ? 1 : 0) + (cell.FlipVert ? 2 : 0));
    }
}

// Writes the kind, two cells, then moves, wrong moves and Modified before and after. A move from
// column 1, row 2 to column 3, row 4 as the sixth move of an unmodified game gives
// "M,1,2,3,4,5,0,0,6,0,1". A shuffle adds its phase and both maps.
std::string EntryText(const THistoryEntry& entry)
{
    const TBoardChange& change = entry.Change;
    // Indexed by the value of the kind, so the order must follow TChangeKind. TEntryReader has no
    // case for 'N': Write passes only entries between replacements, so that letter does not reach
    // a file.
    static const char kinds[] = {'M', 'H', 'V', 'S', 'N'};
    std::string text(1, kinds[size_t(change.Kind)]);
    for (const int32_t value :
         {change.Column1, change.Row1, change.Column2, change.Row2, change.Before.MovesCount, change.Before.WrongMoves,
          int32_t(change.Before.Modified), change.After.MovesCount, change.After.WrongMoves,
          int32_t(change.After.Modified)}) {
        text += ',';
        text += std::to_string(value);
    }
    if (change.Kind == TChangeKind::Shuffle) {
        text += entry.PhaseBefore == TGamePhase::InOrder ? ",N" : ",P";
        AppendMap(text, entry.MapBefore);
        AppendMap(text, entry.MapAfter);
    }
    return text;
}

// Takes one entry's text apart from front to back, so one reader serves for one Read. It keeps a
// view, not a copy: the text must outlive it. A failed Read may leave the entry half filled, and
// the caller has to discard it.
class TEntryReader {
public:
    TEntryReader(std::string_view text, int32_t columns, int32_t rows) : Text(text), Columns(columns), Rows(rows) {}

    bool Read(THistoryEntry& entry)
    {
        const std::string_view kind = Next();
        TBoardChange& change = entry.Change;
        if (kind == "M")
            change.Kind = TChangeKind::Move;
        else if (kind == "H")
            change.Kind = TChangeKind::FlipHoriz;
        else if (kind == "V")
            change.Kind = TChangeKind::FlipVert;
        else if (kind == "S")
            change.Kind = TChangeKind::Shuffle;
        else
            return false;
        int32_t modifiedBefore = 0, modifiedAfter = 0;
        // Each call consumes the next field, so the order here is the order EntryText writes.
        // Cells are bounded by the board and the Modified flags by 1; the counters take the
        // default maximum.
        if (!Number(change.Column1, Columns - 1) || !Number(change.Row1, Rows - 1) ||
            !Number(change.Column2, Columns - 1) || !Number(change.Row2, Rows - 1) ||
            !Number(change.Before.MovesCount) || !Number(change.Before.WrongMoves) || !Number(modifiedBefore, 1) ||
            !Number(change.After.MovesCount) || !Number(change.After.WrongMoves) || !Number(modifiedAfter, 1))
            return false;
        change.Before.Modified = modifiedBefore == 1;
        change.After.Modified = modifiedAfter == 1;
        if (change.Kind == TChangeKind::Shuffle) {
            const std::string_view phase = Next();
            if (phase != "N" && phase != "P")
                return false;
            entry.PhaseBefore = phase == "N" ? TGamePhase::InOrder : TGamePhase::Shuffled;
            if (!Map(entry.MapBefore) || !Map(entry.MapAfter))
                return false;
        }
        // More is still set when a comma followed the last field read, so extra fields or a
        // trailing comma refuse the entry.
        return !More;
    }

private:
    // Without a comma the part is the whole rest and Text becomes empty. Reading past the end
    // therefore yields empty parts, which Number and Map both refuse.
    std::string_view Next()
    {
        const size_t comma = Text.find(',');
        const std::string_view part = Text.substr(0, comma);
        More = comma != std::string_view::npos;
        Text = More ? Text.substr(comma + 1) : std::string_view();
        return part;
    }
    bool Number(int32_t& value, int32_t maximum = GameFileLimit::MaxCounter)
    {
        const std::string_view part = Next();
        // Checked before parsing, so that signs and blanks are refused whatever ParseInteger
        // accepts. The value is assigned only once every check has passed.
        if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        const std::optional<int32_t> number = ParseInteger(part, false);
        if (!number || *number < 0 || *number > maximum)
            return false;
        value = *number;
        return true;
    }
    bool Map(std::vector<TMapCell>& cells)
    {
        const std::string_view part = Next();
        // Three characters per cell: a board of 5 by 4 needs exactly 60. This check also keeps the
        // indexes of the loop below inside the part.
        if (part.size() != size_t(Columns) * size_t(Rows) * 3)
            return false;
        cells.resize(size_t(Columns) * size_t(Rows));
        for (size_t i = 0; i < cells.size(); ++i) {
            const size_t column = Digits.find(part[3 * i]);
            const size_t row = Digits.find(part[3 * i + 1]);
            const char flags = part[3 * i + 2];
            // A character that is not among the digits gives npos, which is larger than any count,
            // so the same comparison refuses it.
            if (column >= size_t(Columns) || row >= size_t(Rows) || flags < '0' || flags > '3')
                return false;
            cells[i] = {int32_t(column), int32_t(row), ((flags - '0') & 1) != 0, ((flags - '0') & 2) != 0};
        }
        return true;
    }

    // The part of the entry not read yet.
    std::string_view Text;
    int32_t Columns;
    int32_t Rows;
    // Whether a comma followed the part last taken, so that another field is due.
    bool More = false;
};

std::string NumberedKey(const char* prefix, size_t n)
{
    // Appended, not prepended: GCC 12 for Windows warns falsely about "H" + text at -O2.
    std::string key = prefix;
    key += std::to_string(n);
    return key;
}

std::string EntryKey(size_t n)
{
    return NumberedKey("H", n);
}

// A shuffle's states before and after it, in a key of their own beside its entry, so that the
// entry's text stays what readers of earlier versions read: "F" + n = four digits 0 or 1,
// flips allowed and result recorded before, then after.
std::string ShuffleKey(size_t n)
{
    return NumberedKey("F", n);
}

std::string ShuffleText(const THistoryEntry& entry)
{
    std::string text;
    for (const bool flag : {entry.ShuffleBefore.AllowedFlips, entry.ShuffleBefore.ResultRecorded,
                            entry.ShuffleAfter.AllowedFlips, entry.ShuffleAfter.ResultRecorded})
        text += flag ? '1' : '0';
    return text;
}

// "0010" reads as no flips allowed and nothing recorded before, flips allowed and nothing recorded
// after. Any other length or character returns false and leaves the entry untouched.
bool ReadShuffleText(std::string_view text, THistoryEntry& entry)
{
    if (text.size() != 4 || text.find_first_not_of("01") != std::string_view::npos)
        return false;
    entry.ShuffleBefore = {text[0] == '1', text[1] == '1'};
    entry.ShuffleAfter = {text[2] == '1', text[3] == '1'};
    return true;
}

// What a shuffle of a file without its states most likely was: one that left a piece mirrored
// allowed flips; the game before it is taken as not recorded.
void GuessShuffleStates(THistoryEntry& entry)
{
    entry.ShuffleBefore = {};
    entry.ShuffleAfter = {};
    for (const TMapCell& cell : entry.MapAfter)
        entry.ShuffleAfter.AllowedFlips = entry.ShuffleAfter.AllowedFlips || cell.FlipHoriz || cell.FlipVert;
}
}  // namespace

// An estimate that depends only on the kind and the map sizes, so an entry takes off Bytes what it
// once added. A replacement counts flatly for the three games it can hold; their pictures are not
// counted, as Record limits those by number.
size_t EntryBytes(const THistoryEntry& entry)
{
    size_t bytes = sizeof(THistoryEntry) + (entry.MapBefore.size() + entry.MapAfter.size()) * sizeof(TMapCell);
    if (entry.Change.Kind == TChangeKind::NewGame)
        bytes += 3 * (sizeof(TKeptGame) + sizeof(TGameRecord));
    return bytes;
}

// Makes the change just done the newest entry; whatever could still be redone is lost, because it
// started from a state that no longer follows.
void TGameHistory::Record(THistoryEntry entry)
{
    // Bytes is reduced while the entries still exist. The minimum keeps the unsigned total from
    // wrapping below zero.
    for (size_t k = Position; k < Entries.size(); ++k)
        Bytes -= std::min(Bytes, EntryBytes(Entries[k]));
    Entries.resize(Position);
    WholeLoad.reset();
    const bool replacement = entry.Change.Kind == TChangeKind::NewGame;
    // Measured before the entry is moved away, since the move takes its maps.
    Bytes += EntryBytes(entry);
    Entries.push_back(std::move(entry));
    Position = Entries.size();
    if (Bytes > MaxHistoryBytes)
        DropOldest();
    if (!replacement)
        return;  // a move costs the same with any length of history
    // The decoded pictures of the latest replaced games stay; older ones are decoded again.
    // A game between two replacements is held by both: by the later one's GameBefore and by
    // the earlier one's GameAfter (and GameLoaded), so both let go of it, or nothing is freed.
    size_t newer = 0;  // replacements from the newest back to this one
    for (size_t i = Entries.size(); i-- > 0;) {
        THistoryEntry& older = Entries[i];
        if (older.Change.Kind != TChangeKind::NewGame)
            continue;
        ++newer;
        // GameBefore is the newer-th replaced game, GameAfter the one before it (0: on screen).
        if (newer > MaxGamesWithPictures && older.GameBefore)
            older.GameBefore->Pictures.reset();
        // One replacement later than for GameBefore. With a limit of 2, the third replacement from
        // the newest lets go of its GameBefore, but its GameAfter is the second replaced game and
        // keeps its pictures; the fourth holds the third game as GameAfter and lets go of it.
        if (newer > MaxGamesWithPictures + 1) {
            if (older.GameAfter)
                older.GameAfter->Pictures.reset();
            if (older.GameLoaded)
                older.GameLoaded->Pictures.reset();
        }
    }
}

void TGameHistory::DropOldest()
{
    // Only done entries before the last are dropped, so that the change just made can be
    // undone and what was undone stays where its redo finds it.
    size_t dropped = 0;
    // Stops at seven eighths of the bound, not at the bound, so that the small changes that follow
    // do not each erase from the front again. With a bound of 800 bytes it drops until 700 or less
    // remain.
    while (dropped + 1 < Entries.size() && dropped < Position && Bytes > MaxHistoryBytes / 8 * 7)
        Bytes -= std::min(Bytes, EntryBytes(Entries[dropped++]));
    Entries.erase(Entries.begin(), Entries.begin() + std::ptrdiff_t(dropped));
    // Position, LoadedTo and WholeLoad are all indexes into Entries and must shift together. After
    // dropping 3, a LoadedTo of 5 becomes 2 and one of 2 becomes 0; a WholeLoad of 2 is gone with
    // its entry, while 3 becomes 0.
    Position -= std::min(Position, dropped);
    for (THistoryEntry& entry : Entries)
        entry.LoadedTo -= std::min(entry.LoadedTo, dropped);
    if (WholeLoad && *WholeLoad < dropped)
        WholeLoad.reset();
    else if (WholeLoad)
        *WholeLoad -= dropped;
}

// Puts a game's own history behind the entries here and takes over its undo count. Adding the
// positions is right only while nothing here waits to be redone: 4 done entries and a part
// standing at 2 of 3 give position 6 of 7.
void TGameHistory::AppendPart(TGameHistory&& part)
{
    for (THistoryEntry& entry : part.Entries) {
        Bytes += EntryBytes(entry);
        Entries.push_back(std::move(entry));
    }
    Position += part.Position;
    UndoCount = part.UndoCount;
    if (Bytes > MaxHistoryBytes)
        DropOldest();
}

// Position must be above 0, or the index wraps. The reference points into Entries and holds only
// until the history is next changed. UndoCount is not touched.
const THistoryEntry& TGameHistory::TakeUndo()
{
    --Position;
    return Entries[Position];
}

// Returns the entry at the old position and steps past it; Position must be below the number of
// entries.
const THistoryEntry& TGameHistory::TakeRedo()
{
    return Entries[Position++];
}

void TGameHistory::Clear()
{
    Entries.clear();
    Bytes = 0;
    Position = 0;
    UndoCount = 0;
    WholeLoad.reset();
}

// Sets anew, for every state of the current game, whether it differs from the one just saved. With
// a flip, a move and a flip, saved after the first flip, the states before and after that flip are
// unmodified and the two from the move on are modified.
void TGameHistory::MarkSaved()
{
    // State k lies before entry k and after entry k - 1.
    const auto set = [this](size_t state, bool modified) {
        // A state is stored twice, as the Before of one entry and the After of the one ahead of
        // it. Both are set, or undo and redo would bring back different flags for the same state.
        if (state < Entries.size())
            Entries[state].Change.Before.Modified = modified;
        if (state > 0)
            Entries[state - 1].Change.After.Modified = modified;
    };
    set(Position, false);
    bool modified = false;
    // Stops at a replacement: the states beyond it belong to another game, which this save did not
    // write.
    for (size_t k = Position; k < Entries.size() && Entries[k].Change.Kind != TChangeKind::NewGame; ++k) {
        modified = modified || IsSwap(Entries[k]);
        set(k + 1, modified);
    }
    modified = false;
    for (size_t k = Position; k-- > 0 && Entries[k].Change.Kind != TChangeKind::NewGame;) {
        modified = modified || IsSwap(Entries[k]);
        set(k, modified);
    }
    // The redo of a whole load brings the loaded state back: it means what that state means now.
    const size_t first = OwnFirst();
    if (first > 0) {
        THistoryEntry& load = Entries[first - 1];
        // LoadedTo is the state the load ended in. If it equals the number of entries, no entry
        // follows to hold its Before, so the After of the last one is read; as LoadedTo is at
        // least first, which is above 0, the index minus one is valid.
        if (load.GameLoaded && load.LoadedTo >= first && load.LoadedTo <= OwnEnd())
            load.LoadedCounters.Modified = load.LoadedTo < Entries.size() ? Entries[load.LoadedTo].Change.Before.Modified
                                                                          : Entries[load.LoadedTo - 1].Change.After.Modified;
    }
}

// The index after the last replacement already done, or 0 without one. For move, new game, move,
// move at position 3 it is 2 and OwnEnd is 4; after undoing back to position 1 they are 0 and 1,
// the stretch of the earlier game.
size_t TGameHistory::OwnFirst() const
{
    size_t first = 0;
    for (size_t k = 0; k < Position; ++k)
        if (Entries[k].Change.Kind == TChangeKind::NewGame)
            first = k + 1;
    return first;
}

// Starts at Position, so the entries still to be redone belong to the game too, up to the next
// replacement.
size_t TGameHistory::OwnEnd() const
{
    size_t end = Position;
    while (end < Entries.size() && Entries[end].Change.Kind != TChangeKind::NewGame)
        ++end;
    return end;
}

TGameHistory TGameHistory::OwnPart() const
{
    TGameHistory part;
    CopyOwnPartTo(part);
    return part;
}

// Overwrites everything in part, which must not be this history itself. Position is counted from
// the part's first entry, and WholeLoad is cleared because its index refers to the whole list.
void TGameHistory::CopyOwnPartTo(TGameHistory& part) const
{
    const size_t first = OwnFirst();
    const size_t end = OwnEnd();
    part.Entries.assign(Entries.begin() + std::ptrdiff_t(first), Entries.begin() + std::ptrdiff_t(end));
    part.Bytes = 0;
    for (const THistoryEntry& entry : part.Entries)
        part.Bytes += EntryBytes(entry);
    part.Position = Position - first;
    part.UndoCount = UndoCount;
    part.WholeLoad.reset();
}

// Returns false and writes nothing when the game has neither entries nor undos. A game with undos
// but no entries left still gets its section, so that its undo count survives.
bool TGameHistory::Write(TStoredTextList& list) const
{
    const size_t first = OwnFirst();
    const size_t end = OwnEnd();
    if (first == end && UndoCount == 0)
        return false;
    TStoredTextList::TSectionWriter section = list.SectionWriter(Key::HistorySection);
    section.WriteInt(Key::UndoCount, UndoCount);
    section.WriteInt(Key::HistoryPosition, int32_t(Position - first));
    section.WriteInt(Key::HistoryCount, int32_t(end - first));
    // Keys count from 0 within the game's own stretch, as Read looks for them, and not by the
    // index in Entries.
    for (size_t k = first; k < end; ++k)
        section.WriteText(EntryKey(k - first), EntryText(Entries[k]));
    for (size_t k = first; k < end; ++k)
        if (Entries[k].Change.Kind == TChangeKind::Shuffle)
            section.WriteText(ShuffleKey(k - first), ShuffleText(Entries[k]));
    return true;
}

// Clears first and fills the members only after the last entry, so a file without the section, or
// one refused midway, leaves an empty history rather than part of one. The counts must be those of
// the board the history was written for: they bound the cells and fix the length of the maps.
void TGameHistory::Read(TStoredTextList& list, int32_t columns, int32_t rows)
{
    Clear();
    const TIniStore& store = *list.IniFile;
    if (!store.HasSection(Key::HistorySection))
        return;
    ReportAndContinue("TGameHistory::Read", GameHistoryText::CannotReadHistory, [&] {
        const auto number = [&](const char* key, int32_t& value) {
            const std::optional<int32_t> read = ParseInteger(store.ReadString(Key::HistorySection, key, ""), false);
            if (!read || *read < 0)
                Raise("TGameHistory::Read", GameHistoryText::CannotReadHistory, Key::HistorySection, key);
            value = *read;
        };
        int32_t undoCount = 0, position = 0, count = 0;
        number(Key::UndoCount, undoCount);
        number(Key::HistoryPosition, position);
        number(Key::HistoryCount, count);
        // Equal values are valid: every entry is done and there is nothing to redo.
        if (position > count)
            Raise("TGameHistory::Read", GameHistoryText::CannotReadHistory, Key::HistorySection, Key::HistoryPosition);
        // Bounded as the history in memory is: past the bound the oldest done entries go, and
        // entries to redo that no longer fit stay in the file alone.
        std::vector<THistoryEntry> entries;
        size_t bytes = 0;
        size_t dropped = 0;
        for (int32_t n = 0; n < count; ++n) {
            const std::string key = EntryKey(size_t(n));
            // A zero byte ends every text of a file, so no stored entry equals it.
            const std::string text = store.ReadString(Key::HistorySection, key, std::string(1, '\0'));
            THistoryEntry entry;
            if (!TEntryReader(text, columns, rows).Read(entry))
                Raise("TGameHistory::Read", GameHistoryText::CannotReadHistory, Key::HistorySection, key);
            if (entry.Change.Kind == TChangeKind::Shuffle) {
                const std::string shuffleKey = ShuffleKey(size_t(n));
                const std::string states = store.ReadString(Key::HistorySection, shuffleKey, std::string(1, '\0'));
                // Only a missing key leads to a guess; a key that is there but malformed refuses
                // the whole history.
                if (states == std::string(1, '\0'))
                    GuessShuffleStates(entry);
                else if (!ReadShuffleText(states, entry))
                    Raise("TGameHistory::Read", GameHistoryText::CannotReadHistory, Key::HistorySection, shuffleKey);
            }
            const size_t entryBytes = EntryBytes(entry);
            if (bytes + entryBytes > MaxHistoryBytes) {
                // Entries from position on are still to be redone. Reading ends here instead of
                // skipping one, because a later redo would then start from a state that was never
                // reached.
                if (n >= position)
                    break;
                size_t front = 0;
                // Everything collected so far lies before position, so only done entries go. The
                // entry about to be added is included in the sum.
                while (front < entries.size() && bytes + entryBytes > MaxHistoryBytes / 8 * 7)
                    bytes -= EntryBytes(entries[front++]);
                entries.erase(entries.begin(), entries.begin() + std::ptrdiff_t(front));
                dropped += front;
            }
            bytes += entryBytes;
            entries.push_back(std::move(entry));
        }
        Entries = std::move(entries);
        Bytes = bytes;
        // The stored position counts from the file's first entry, so the dropped ones come off: 10
        // with 4 dropped gives 6. Entries are dropped only while n is below position, so this
        // cannot go below zero.
        Position = size_t(position) - dropped;
        UndoCount = undoCount;
    });
}

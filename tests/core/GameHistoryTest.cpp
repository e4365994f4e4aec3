// The undo history without a window: what a new change drops, what a save makes of Modified,
// which part a game file holds, and that part read back whole.
#include "core/game/GameHistory.h"
#include "core/game/GameRecord.h"
#include "core/store/StoreFile.h"
#include "core/store/StoredTextList.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
THistoryEntry Entry(TChangeKind kind, int32_t c1 = 0, int32_t r1 = 0, int32_t c2 = 1, int32_t r2 = 0)
{
    THistoryEntry entry;
    entry.Change = {kind, c1, r1, c2, r2, {3, 1, true}, {4, 2, true}};
    if (kind == TChangeKind::NewGame) {
        entry.GameBefore = std::make_shared<TKeptGame>();
        entry.GameBefore->Pictures = std::make_shared<TKeptPictures>();
    }
    return entry;
}

// Modified of every state of the history: state k lies before entry k.
std::vector<bool> States(const TGameHistory& history)
{
    std::vector<bool> states;
    for (const THistoryEntry& entry : history.Entries)
        states.push_back(entry.Change.Before.Modified);
    if (!history.Entries.empty())
        states.push_back(history.Entries.back().Change.After.Modified);
    return states;
}
}  // namespace

TEST(GameHistory, a_new_change_drops_what_was_undone)
{
    TGameHistory history;
    for (int i = 0; i < 3; ++i)
        history.Record(Entry(TChangeKind::Move, i));
    history.TakeUndo();
    history.TakeUndo();
    EXPECT_TRUE(history.CanRedo());
    history.Record(Entry(TChangeKind::FlipHoriz, 5));
    ASSERT_EQ(history.Entries.size(), 2u);
    EXPECT_EQ(history.Entries[1].Change.Kind, TChangeKind::FlipHoriz);
    EXPECT_EQ(history.Position, 2u);
    EXPECT_FALSE(history.CanRedo());
}

TEST(GameHistory, a_save_makes_modified_tell_whether_a_swap_lies_between_a_state_and_the_saved_one)
{
    const struct {
        const char* name;
        std::vector<TChangeKind> kinds;
        size_t savedAt;
        std::vector<bool> states;
    } cases[] = {
        {"moves around the save", {TChangeKind::Move, TChangeKind::Move}, 1, {true, false, true}},
        {"flips change nothing", {TChangeKind::FlipHoriz, TChangeKind::Move, TChangeKind::FlipVert}, 2,
         {true, true, false, false}},
        {"a shuffle counts as a swap", {TChangeKind::Shuffle, TChangeKind::FlipHoriz}, 2, {true, false, false}},
        // Across a replacement the other game keeps what it recorded (true in Entry).
        {"a replacement stops the rule", {TChangeKind::Move, TChangeKind::NewGame, TChangeKind::FlipHoriz}, 3,
         {true, true, false, false}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TGameHistory history;
        for (const TChangeKind kind : test.kinds)
            history.Record(Entry(kind));
        history.Position = test.savedAt;
        history.MarkSaved();
        EXPECT_EQ(States(history), test.states);
    }
}

TEST(GameHistory, only_the_latest_replaced_games_keep_their_pictures)
{
    TGameHistory history;
    for (size_t i = 0; i < MaxGamesWithPictures + 3; ++i)
        history.Record(Entry(TChangeKind::NewGame));
    size_t withPictures = 0;
    for (const THistoryEntry& entry : history.Entries)
        withPictures += entry.GameBefore->Pictures ? 1 : 0;
    EXPECT_EQ(withPictures, MaxGamesWithPictures);
    EXPECT_TRUE(history.Entries.back().GameBefore->Pictures);
    EXPECT_FALSE(history.Entries.front().GameBefore->Pictures);
}

// As the window records them: the game between two replacements is the same object in the
// earlier one's GameAfter (and GameLoaded, for a game load) and the later one's GameBefore.
// Only the pictures of the latest replaced games and of the game on screen may stay alive.
TEST(GameHistory, the_pictures_of_older_replaced_games_are_freed)
{
    for (const bool gameLoads : {false, true}) {
        SCOPED_TRACE(gameLoads ? "game loads" : "picture loads");
        TGameHistory history;
        std::vector<std::weak_ptr<const TKeptPictures>> games;  // in the order they were shown
        const auto newGame = [&games] {
            auto game = std::make_shared<TKeptGame>();
            auto pictures = std::make_shared<const TKeptPictures>();
            games.push_back(pictures);
            game->Pictures = std::move(pictures);
            return game;
        };
        std::shared_ptr<TKeptGame> shown = newGame();
        const size_t replacements = MaxGamesWithPictures + 4;
        for (size_t i = 0; i < replacements; ++i) {
            THistoryEntry entry = Entry(TChangeKind::NewGame);
            entry.GameBefore = shown;
            shown = newGame();
            entry.GameAfter = shown;
            if (gameLoads)
                entry.GameLoaded = std::make_shared<TKeptGame>(*shown);
            history.Record(std::move(entry));
            history.Record(Entry(TChangeKind::Move));  // moves between the games count for nothing
        }
        shown.reset();  // what the window holds is the history's last GameAfter
        ASSERT_EQ(games.size(), replacements + 1);
        for (size_t i = 0; i < games.size(); ++i) {
            const bool wanted = i + MaxGamesWithPictures + 1 >= games.size();
            EXPECT_EQ(!games[i].expired(), wanted) << "game " << i;
        }
    }
}

TEST(GameHistory, a_game_file_holds_its_own_games_part_and_reads_it_back_whole)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("mosavel-history-" + std::to_string(getpid()) + ".mvg")).string();
    ScriptedDialogs user;
    TGameRecord game;
    game.ResultedColumns = 3;
    game.ResultedRows = 2;
    // Another game's move, the replacement, then this game's own changes; one undone.
    game.History.Record(Entry(TChangeKind::Move));
    game.History.Record(Entry(TChangeKind::NewGame));
    THistoryEntry shuffle = Entry(TChangeKind::Shuffle);
    shuffle.PhaseBefore = TGamePhase::InOrder;
    for (int i = 0; i < 6; ++i) {
        shuffle.MapBefore.push_back({i % 3, i / 3, false, false});
        shuffle.MapAfter.push_back({(5 - i) % 3, (5 - i) / 3, i == 1, i == 2});
    }
    game.History.Record(shuffle);
    game.History.Record(Entry(TChangeKind::Move, 2, 1, 0, 1));
    game.History.Record(Entry(TChangeKind::FlipVert, 1, 1));
    game.History.TakeUndo();
    game.History.UndoCount = 7;
    EXPECT_EQ(game.History.OwnFirst(), 2u);
    EXPECT_EQ(game.History.OwnEnd(), 5u);
    const auto fileOf = [&](TGameRecord& record) {
        TStoredTextList list(path);
        list.OnSave = TStoredTextListEvent(&record, &TGameRecord::Write);
        EXPECT_TRUE(list.Save(path, false));
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    // What a save takes: the own part alone writes the file the whole history writes.
    TGameRecord ownPart = game;
    ownPart.History = game.History.OwnPart();
    EXPECT_EQ(ownPart.History.Entries.size(), 3u);
    const std::string fromOwnPart = fileOf(ownPart);
    EXPECT_EQ(fileOf(game), fromOwnPart);
    TGameRecord read;
    TStoredTextList list(path);
    list.OnLoad = TStoredTextListEvent(&read, &TGameRecord::Read);
    ASSERT_TRUE(list.Load());
    std::filesystem::remove(path);
    EXPECT_TRUE(user.errors.empty());
    ASSERT_EQ(read.History.Entries.size(), 3u);
    EXPECT_EQ(read.History.Position, 2u);
    EXPECT_EQ(read.History.UndoCount, 7);
    EXPECT_EQ(read.History.Entries[0].Change, shuffle.Change);
    EXPECT_EQ(read.History.Entries[0].MapBefore, shuffle.MapBefore);
    EXPECT_EQ(read.History.Entries[0].MapAfter, shuffle.MapAfter);
    EXPECT_EQ(read.History.Entries[0].PhaseBefore, TGamePhase::InOrder);
    EXPECT_EQ(read.History.Entries[1].Change, game.History.Entries[3].Change);
    EXPECT_EQ(read.History.Entries[2].Change, game.History.Entries[4].Change);
}

TEST(GameHistory, past_its_bound_the_oldest_entries_go_and_the_rest_keep_their_places)
{
    TGameHistory history;
    history.Record(Entry(TChangeKind::NewGame));
    THistoryEntry shuffle = Entry(TChangeKind::Shuffle);
    shuffle.MapBefore.assign(900, {1, 2, false, true});
    shuffle.MapAfter = shuffle.MapBefore;
    // A shuffle and a load early on; then shuffles and moves far past the bound.
    history.Record(shuffle);
    history.Record(Entry(TChangeKind::NewGame));
    const size_t shufflesInBound = MaxHistoryBytes / EntryBytes(shuffle);
    const size_t lateLoad = 4 * shufflesInBound - shufflesInBound / 2;
    for (size_t n = 0; n < 4 * shufflesInBound; ++n) {
        history.Record(n % 3 == 0 ? Entry(TChangeKind::Move, int32_t(n % 7)) : shuffle);
        if (n == lateLoad) {
            history.Record(Entry(TChangeKind::NewGame));
            history.Entries.back().LoadedTo = history.Position + 1;
            history.Record(Entry(TChangeKind::FlipHoriz, 4, 4));
        }
        ASSERT_LE(history.HeldBytes(), MaxHistoryBytes);
        ASSERT_EQ(history.Position, history.Entries.size());
    }
    // A dropping goes no further than seven eighths of the bound.
    EXPECT_GT(history.HeldBytes(), MaxHistoryBytes / 8 * 7 - EntryBytes(shuffle));
    // The early replacements are gone; the late one kept points to the entry it pointed to.
    size_t replacements = 0;
    for (size_t k = 0; k < history.Entries.size(); ++k)
        if (history.Entries[k].Change.Kind == TChangeKind::NewGame) {
            ++replacements;
            EXPECT_EQ(history.Entries[k].LoadedTo, k + 2);
            EXPECT_EQ(history.Entries[k + 1].Change.Kind, TChangeKind::FlipHoriz);
        }
    EXPECT_EQ(replacements, 1u);
    // The estimate is the entries' own: undone entries dropped by a new change leave it too.
    size_t counted = 0;
    for (const THistoryEntry& entry : history.Entries)
        counted += EntryBytes(entry);
    EXPECT_EQ(history.HeldBytes(), counted);
    while (history.CanUndo())
        history.TakeUndo();
    history.Record(Entry(TChangeKind::Move));
    EXPECT_EQ(history.HeldBytes(), EntryBytes(history.Entries[0]));
    EXPECT_EQ(history.Entries.size(), 1u);
}

namespace {
// A shuffle of a 30 x 30 board, numbered by its moves count.
THistoryEntry NumberedShuffle(int32_t n)
{
    THistoryEntry shuffle = Entry(TChangeKind::Shuffle);
    shuffle.Change.Before.MovesCount = n;
    for (int i = 0; i < 900; ++i) {
        shuffle.MapBefore.push_back({i % 30, i / 30, false, false});
        shuffle.MapAfter.push_back({(899 - i) % 30, (899 - i) / 30, i % 2 == 0, false});
    }
    return shuffle;
}

std::string TempGamePath(const char* name)
{
    return (std::filesystem::temp_directory_path() / (name + std::to_string(getpid()) + ".mvg")).string();
}

TGameRecord ReadGameFile(const std::string& path)
{
    TGameRecord read;
    TStoredTextList list(path);
    list.OnLoad = TStoredTextListEvent(&read, &TGameRecord::Read);
    EXPECT_TRUE(list.Load());
    return read;
}
}  // namespace

TEST(GameHistory, a_history_read_from_a_file_is_bounded_as_the_one_in_memory)
{
    const std::string path = TempGamePath("mosavel-long-history-");
    ScriptedDialogs user;
    const size_t inBound = MaxHistoryBytes / EntryBytes(NumberedShuffle(0));
    const struct {
        const char* name;
        size_t done;
        size_t undone;
    } cases[] = {
        {"done entries far past the bound", 3 * inBound, 0},
        {"entries to redo far past the bound", 2, 3 * inBound},
        {"both past the bound", 2 * inBound, 2 * inBound},
        {"within the bound", inBound / 2, inBound / 4},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Written as no game could hold it: the entries put in place, not recorded.
        TGameRecord game;
        game.ResultedColumns = 30;
        game.ResultedRows = 30;
        for (size_t n = 0; n < test.done + test.undone; ++n)
            game.History.Entries.push_back(NumberedShuffle(int32_t(n)));
        game.History.Position = test.done;
        TStoredTextList list(path);
        list.OnSave = TStoredTextListEvent(&game, &TGameRecord::Write);
        ASSERT_TRUE(list.Save(path, false));

        const TGameRecord read = ReadGameFile(path);
        EXPECT_TRUE(user.errors.empty());
        const TGameHistory& history = read.History;
        EXPECT_LE(history.HeldBytes(), MaxHistoryBytes);
        ASSERT_FALSE(history.Entries.empty());
        ASSERT_LE(history.Position, history.Entries.size());
        // The entries on both sides of the file's position, in their order: the oldest done
        // ones went, then the latest to redo.
        const size_t first = test.done - history.Position;
        for (size_t k = 0; k < history.Entries.size(); ++k)
            ASSERT_EQ(history.Entries[k].Change.Before.MovesCount, int32_t(first + k)) << "entry " << k;
        if (test.done + test.undone <= inBound) {
            EXPECT_EQ(history.Entries.size(), test.done + test.undone) << "a history within the bound is read whole";
        } else if (test.done > inBound) {
            EXPECT_GT(history.Position, inBound / 2) << "dropped down to seven eighths of the bound, no further";
        } else {
            EXPECT_EQ(first, 0u) << "no done entry goes for entries to redo";
        }
        size_t counted = 0;
        for (const THistoryEntry& entry : history.Entries)
            counted += EntryBytes(entry);
        EXPECT_EQ(history.HeldBytes(), counted);
    }
    std::filesystem::remove(path);
}

TEST(GameHistory, a_count_past_the_files_entries_is_reported_and_the_game_reads_without_its_history)
{
    const std::string path = TempGamePath("mosavel-counted-history-");
    ScriptedDialogs user;
    for (const char* counts : {"Count=2147483647\r\nPosition=2147483647", "Count=2147483647\r\nPosition=1",
                               "Count=4\r\nPosition=5"}) {
        SCOPED_TRACE(counts);
        user.errors.clear();
        StoreFile::WriteWhole(path, std::string("[MosavelGame]\r\nResultedColumns=3\r\nResultedRows=2\r\n\r\n"
                                                "[MosavelHistory]\r\nUndoCount=0\r\n") +
                                        counts + "\r\nH0=M,0,0,1,0,0,0,0,1,0,1\r\nH1=M,1,0,2,0,1,0,1,2,0,1\r\n\r\n");
        const TGameRecord read = ReadGameFile(path);
        EXPECT_EQ(user.ErrorDescriptions(), std::vector<std::string>{GameHistoryText::CannotReadHistory});
        EXPECT_TRUE(read.History.Entries.empty());
        EXPECT_EQ(read.History.HeldBytes(), 0u);
    }
    std::filesystem::remove(path);
}

TEST(GameHistory, a_game_files_part_appended_to_a_long_history_keeps_the_bound)
{
    TGameHistory history;
    for (int32_t n = 0; n < int32_t(MaxHistoryBytes / EntryBytes(NumberedShuffle(0))); ++n)
        history.Record(NumberedShuffle(n));
    history.Record(Entry(TChangeKind::NewGame));
    TGameHistory part;
    const size_t partEntries = MaxHistoryBytes / 2 / EntryBytes(NumberedShuffle(0));
    for (size_t n = 0; n < partEntries; ++n)
        part.Entries.push_back(NumberedShuffle(int32_t(1000 + n)));
    part.Position = partEntries / 2;  // half of it undone
    part.UndoCount = 3;
    const size_t before = history.Position;
    history.AppendPart(std::move(part));
    EXPECT_LE(history.HeldBytes(), MaxHistoryBytes);
    // The part is whole, its own undone entries still there to redo, the replacement before it.
    ASSERT_GE(history.Entries.size(), partEntries + 1);
    const size_t partFirst = history.Entries.size() - partEntries;
    EXPECT_EQ(history.Entries[partFirst - 1].Change.Kind, TChangeKind::NewGame);
    EXPECT_EQ(history.Position, partFirst + partEntries / 2);
    EXPECT_LT(history.Position, before + partEntries / 2 + 1) << "nothing was dropped";
    EXPECT_EQ(history.UndoCount, 3);
}

// The game model without a window: the phase, the playing time, what the shuffle allowed and
// whether the result was recorded, through moves, undo and redo, replacements and files; and
// what each operation tells its observers.
#include "core/game/Game.h"
#include "core/store/IniStore.h"
#include "core/store/StoredTextList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// What the game told: every change, and the solved games.
class TRecordingObserver : public IGameObserver {
public:
    void GameChanged(const TGame&, const TGameChange& change) override { Changes.push_back(change); }
    void GameSolved(const TGame&, const TSolvedGame& solved) override { Solved.push_back(solved); }
    // In the order told, so back() is the latest. Nothing clears the list but a test itself.
    std::vector<TGameChange> Changes;
    std::vector<TSolvedGame> Solved;
};

// Drives a TGame with a clock that the test moves by hand and an observer that keeps everything it
// is told. The helpers change the game through its public operations only, so undo, redo, timing
// and reports work as they do in play.
class GameModel : public ::testing::Test {
protected:
    // Added before any game exists, so that the change away from NoPicture is recorded as well.
    GameModel() { Game.AddObserver(&Told); }

    // A new game of a picture whose board is columns x rows, as the window starts one.
    void NewPicture(int32_t columns = 4, int32_t rows = 3, const std::string& hash = "picture-one")
    {
        // The hash also forms the file name, so that games started with different hashes differ in
        // title too.
        TPictureStart start;
        start.PictureTitle = "/pictures/" + hash + ".png";
        start.ResultedColumns = columns;
        start.ResultedRows = rows;
        start.Pictures = std::make_shared<TKeptPictures>();
        start.PictureHash = hash;
        Game.NewPicture(start);
    }

    // Needs a picture first. The same seed repeats the same shuffle, so a test that wants a
    // second, different one passes another seed. The assertion makes sure that there is something
    // left to solve.
    void Shuffle(bool allowFlip, uint32_t seed = 5)
    {
        TSeededRandom random(seed);
        Game.Randomize(allowFlip, random);
        ASSERT_GT(Game.Board().GetRemainingCount(), 1) << "a seed that leaves the board solved";
    }

    // One move: the piece that belongs in the first cell out of place is dropped there.
    void MoveOneHome() { MoveOneHome(Game); }
    // Goes through the cells row by row to the first one out of place, then searches the board for
    // the piece that belongs there. If cell (0, 0) is wrong and its piece lies in (2, 1), the
    // piece is dragged from (2, 1) and dropped on (0, 0). It returns after that single drop, and
    // does nothing on a board in order.
    static void MoveOneHome(TGame& game)
    {
        const TPieceMap& board = game.Board();
        for (int32_t r = 0; r < board.ResultedRows; ++r)
            for (int32_t c = 0; c < board.ResultedColumns; ++c) {
                if (board.IsPieceInPlace(c, r))
                    continue;
                for (int32_t y = 0; y < board.ResultedRows; ++y)
                    for (int32_t x = 0; x < board.ResultedColumns; ++x)
                        if (board.Map[x][y].PieceColumn == c && board.Map[x][y].PieceRow == r) {
                            // The drag cell must be set first, because DropPieceOn is given only
                            // the target.
                            game.SetDragCell(x, y);
                            game.DropPieceOn(c, r);
                            return;
                        }
            }
    }

    // Moves until the game is solved; the number of moves.
    int Solve()
    {
        int moves = 0;
        // The bound of 100 ends the loop if moves stop bringing the board closer to solved; the
        // caller's check of the phase or result then fails instead of the test hanging.
        while (Game.Phase() == TGamePhase::Shuffled && moves < 100) {
            MoveOneHome();
            // One second per move. The clock also advances after the solving move, a second that
            // must not count as playing time.
            Now += 1000;
            ++moves;
        }
        return moves;
    }

    // In milliseconds. It moves only when a test or Solve adds to it, so the expected times are
    // exact.
    int64_t Now = 500000;
    // The clock reads Now through the captured fixture, so a change to Now is seen at the game's
    // next reading. Games made inside the tests share the same clock.
    TGame Game{[this] { return Now; }};
    TRecordingObserver Told;
};

// A file's text read into a record, as the window reads a game file.
TGameRecord ReadBack(TGameRecord record)
{
    // The store is put in by hand and neither Load nor Save is called: Write fills the store and
    // Read takes the values back from it.
    TStoredTextList list("/games/game.mvg");
    list.IniFile = std::make_unique<TIniStore>(std::string());
    record.Write(list);
    TGameRecord read;
    read.Read(list);
    return read;
}

// Describes a whole load of a game on the fixture's default picture. The phase is given as
// Shuffled even for a finished record; LoadGame is expected to find such a board solved.
TGameStart StartOf(TGameRecord record)
{
    TGameStart start;
    start.Record = std::move(record);
    start.Phase = TGamePhase::Shuffled;
    start.Pictures = std::make_shared<TKeptPictures>();
    start.PictureHash = "picture-one";
    start.WholeLoad = true;
    return start;
}
}  // namespace

TEST_F(GameModel, the_phase_follows_the_board_through_a_game)
{
    EXPECT_EQ(Game.Phase(), TGamePhase::NoPicture);
    EXPECT_FALSE(Game.CanUndo());
    NewPicture();
    EXPECT_EQ(Game.Phase(), TGamePhase::InOrder);
    EXPECT_FALSE(Game.IsWorthResuming());
    Shuffle(false);
    EXPECT_EQ(Game.Phase(), TGamePhase::Shuffled);
    EXPECT_TRUE(Game.IsWorthResuming());
    Solve();
    EXPECT_EQ(Game.Phase(), TGamePhase::Solved);
    EXPECT_FALSE(Game.IsWorthResuming());
    // Takes back only the solving move, so the game is open again.
    Game.Undo();
    EXPECT_EQ(Game.Phase(), TGamePhase::Shuffled);
    // Goes back past the moves and the shuffle itself, to the board as NewPicture left it.
    while (Game.CanUndo())
        Game.Undo();
    EXPECT_EQ(Game.Phase(), TGamePhase::InOrder) << "the shuffle undone: the picture in order again";
    EXPECT_EQ(Game.Board().GetRemainingCount(), 0);
}

TEST_F(GameModel, a_result_is_told_once_per_game_whatever_undo_and_redo_do)
{
    NewPicture();
    Shuffle(true);
    // Counted from the shuffle on, so it must equal the moves in the result told.
    const int moves = Solve();
    ASSERT_EQ(Told.Solved.size(), 1u);
    const TSolvedGame& solved = Told.Solved[0];
    EXPECT_EQ(solved.Key.PictureHash, "picture-one");
    EXPECT_EQ(solved.Key.Columns, 4);
    EXPECT_EQ(solved.Key.Rows, 3);
    EXPECT_TRUE(solved.Key.Flipping);
    EXPECT_EQ(solved.Result.Moves, moves);
    EXPECT_EQ(solved.PictureName, "/pictures/picture-one.png");

    // The solving move undone and made again, once and twice over: nothing new.
    for (int steps = 1; steps <= 2; ++steps) {
        // Going back two steps and forward two passes through the solved state again, which must
        // not tell a second result.
        for (int k = 0; k < steps; ++k)
            Game.Undo();
        for (int k = 0; k < steps; ++k)
            Game.Redo();
        ASSERT_EQ(Game.Phase(), TGamePhase::Solved);
    }
    // Undone and solved by another move than the first: the same game still.
    Game.Undo();
    MoveOneHome();
    ASSERT_EQ(Game.Phase(), TGamePhase::Solved);
    EXPECT_EQ(Told.Solved.size(), 1u);
    // This flag stays with the game through undo, which is why the second solution was not told.
    EXPECT_TRUE(Game.Shuffle().ResultRecorded);

    // A new shuffle is a new game.
    Shuffle(false, 9);
    EXPECT_FALSE(Game.Shuffle().ResultRecorded);
    Solve();
    ASSERT_EQ(Told.Solved.size(), 2u);
    EXPECT_FALSE(Told.Solved[1].Key.Flipping);
}

TEST_F(GameModel, the_category_is_what_the_shuffle_allowed_through_undo_redo_and_files)
{
    NewPicture();
    Shuffle(true);
    Solve();
    Shuffle(false, 9);
    // The first value is whether flips were allowed, the second whether the result was recorded.
    // The new shuffle starts with both false, although the game before it had both true.
    EXPECT_EQ(Game.Shuffle(), (TShuffleState{false, false}));
    // The shuffle undone: the solved game before it, flipping and recorded, comes back.
    for (int k = 0; k < 1; ++k)
        Game.Undo();
    EXPECT_EQ(Game.Shuffle(), (TShuffleState{true, true}));
    EXPECT_EQ(Game.Phase(), TGamePhase::Solved);
    Game.Redo();
    EXPECT_EQ(Game.Shuffle(), (TShuffleState{false, false}));

    // Saved and loaded, the shuffle's states go with the game and its history.
    const TGameRecord read = ReadBack(Game.Record());
    // Shuffle is optional in a record, so its presence is asserted before it is read.
    ASSERT_TRUE(read.Shuffle);
    EXPECT_EQ(*read.Shuffle, (TShuffleState{false, false}));
    TGame loaded([this] { return Now; });
    // This game had no picture before the load, so the undo below can only step into the history
    // that came with the file.
    loaded.LoadGame(StartOf(read));
    EXPECT_EQ(loaded.Shuffle(), (TShuffleState{false, false}));
    loaded.Undo();  // the second shuffle, from the file's own history
    EXPECT_EQ(loaded.Shuffle(), (TShuffleState{true, true}));
    loaded.Redo();
    EXPECT_EQ(loaded.Shuffle(), (TShuffleState{false, false}));
}

TEST_F(GameModel, a_reloaded_or_resumed_solved_game_records_nothing_new)
{
    NewPicture();
    Shuffle(true);
    Solve();
    Game.Undo();  // saved with the solving move undone
    const TGameRecord saved = ReadBack(Game.Record());
    ASSERT_TRUE(saved.Shuffle);
    // The board is one move short of solved, yet the flag is already set because the result was
    // told before the undo.
    EXPECT_TRUE(saved.Shuffle->ResultRecorded);

    for (const bool wholeLoad : {true, false}) {  // a game file, the resume file
        SCOPED_TRACE(wholeLoad ? "game file" : "resume file");
        TGame loaded([this] { return Now; });
        TRecordingObserver told;
        loaded.AddObserver(&told);
        TGameStart start = StartOf(saved);
        start.WholeLoad = wholeLoad;
        loaded.LoadGame(start);
        if (wholeLoad) {
            loaded.Undo();  // the whole load, then its own history from the start
            loaded.Redo();
        }
        // Makes the solving move again. The observer must hear of no result, since the flag came
        // with the saved record.
        loaded.Redo();
        ASSERT_EQ(loaded.Phase(), TGamePhase::Solved);
        EXPECT_TRUE(told.Solved.empty());
    }

    // A solved game as a file holds it, loaded: solved at once, nothing to record.
    TGame reloaded([this] { return Now; });
    TRecordingObserver told;
    reloaded.AddObserver(&told);
    // Puts the solving move back, so the record read next holds a finished board.
    Game.Redo();
    reloaded.LoadGame(StartOf(ReadBack(Game.Record())));
    EXPECT_EQ(reloaded.Phase(), TGamePhase::Solved);
    EXPECT_TRUE(told.Solved.empty());
}

TEST_F(GameModel, a_file_of_an_earlier_version_takes_the_category_given_and_stays_as_it_was_when_saved_again)
{
    NewPicture();
    Shuffle(false);
    MoveOneHome();
    TGameRecord old = Game.Record();
    // Without the shuffle state and the history, the record says nothing about whether flips were
    // allowed.
    old.Shuffle.reset();  // as earlier versions wrote it
    old.History = {};
    TGame loaded([this] { return Now; });
    TRecordingObserver told;
    loaded.AddObserver(&told);
    TGameStart start = StartOf(old);
    // The original shuffle allowed no flips, so a true category after the load can only come from
    // this value.
    start.AllowedFlipsIfUnknown = true;
    loaded.LoadGame(start);
    EXPECT_TRUE(loaded.Shuffle().AllowedFlips);
    EXPECT_FALSE(loaded.Record().Shuffle) << "nothing new in the file until the game is recorded";
    // Solves the local game, which Solve cannot do, as that works on the fixture's own. The bound
    // serves the same purpose.
    for (int moves = 0; loaded.Phase() == TGamePhase::Shuffled && moves < 100; ++moves)
        MoveOneHome(loaded);
    ASSERT_EQ(told.Solved.size(), 1u);
    EXPECT_TRUE(told.Solved[0].Key.Flipping);
    // Once the result is told the state has to be in the record, or loading the saved game again
    // could count it a second time.
    ASSERT_TRUE(loaded.Record().Shuffle);
    EXPECT_EQ(*loaded.Record().Shuffle, (TShuffleState{true, true}));
}

TEST_F(GameModel, the_playing_time_runs_from_the_first_move_stands_when_solved_and_comes_back_with_its_game)
{
    NewPicture();
    Shuffle(false);
    // The shuffle does not start the clock, so these 30 seconds must be left out.
    Now += 30000;
    EXPECT_EQ(Game.PlayedMilliseconds(), 0) << "no move made yet";
    MoveOneHome();
    Now += 40000;
    Game.Input();
    EXPECT_EQ(Game.PlayedMilliseconds(), 40000);
    Now += 45000;
    Game.Input();
    const int64_t played = Game.PlayedMilliseconds();
    // 40000 and 45000 after the first move; the 30000 before it are not part of the sum.
    EXPECT_EQ(played, 85000);

    // Another picture replaces the game; undone, the game comes back with its time.
    NewPicture(5, 5, "picture-two");
    EXPECT_EQ(Game.PlayedMilliseconds(), 0);
    // The clock has not moved since the replacement, so the time must come back exactly as it was.
    Game.Undo();
    EXPECT_EQ(Game.Board().ResultedColumns, 4);
    EXPECT_EQ(Game.PlayedMilliseconds(), played);
    Game.Redo();
    EXPECT_EQ(Game.PlayedMilliseconds(), 0);
    // Back to the first picture, whose remaining moves are made next.
    Game.Undo();

    // Solved, the time stands; the solving move undone, it goes on from the next move.
    Solve();
    // Equal to the time in the result told, so the second that Solve adds after the last move is
    // not in it.
    const int64_t solvedIn = Game.PlayedMilliseconds();
    Now += 60000;
    Game.Input();
    EXPECT_EQ(Game.PlayedMilliseconds(), solvedIn);
    ASSERT_EQ(Told.Solved.size(), 1u);
    EXPECT_EQ(Told.Solved[0].Result.Milliseconds, solvedIn);
    Game.Undo();
    EXPECT_EQ(Game.PlayedMilliseconds(), solvedIn);
    // A second undo leaves more than the solving move to make, so that the next move starts the
    // clock without finishing the game.
    Game.Undo();
    Now += 5000;  // between the undo and the next move: not counted
    MoveOneHome();
    ASSERT_EQ(Game.Phase(), TGamePhase::Shuffled);
    Now += 2000;
    Game.Input();
    // Of the 7000 milliseconds since the undo, only the 2000 after the new move count.
    EXPECT_EQ(Game.PlayedMilliseconds(), solvedIn + 2000);
}

TEST_F(GameModel, a_game_whose_moves_were_all_undone_loads_with_the_time_it_played)
{
    NewPicture();
    Shuffle(false);
    MoveOneHome();
    Now += 20000;
    Game.Input();
    Game.Undo();
    // No moves but 20 seconds played: a load that took zero moves to mean zero time would lose
    // them.
    ASSERT_EQ(Game.Board().MovesCount, 0);
    ASSERT_EQ(Game.PlayedMilliseconds(), 20000);
    TGameStart start;
    // Loaded into the same game it was taken from, so the time must come from the record rather
    // than run on.
    start.Record = Game.Record();
    start.Pictures = std::make_shared<TKeptPictures>();
    Game.LoadGame(std::move(start));
    EXPECT_EQ(Game.PlayedMilliseconds(), 20000);
}

TEST_F(GameModel, each_operation_tells_what_it_changed)
{
    NewPicture();
    ASSERT_FALSE(Told.Changes.empty());
    EXPECT_TRUE(Told.Changes.back().Has(TGameChange::Game));
    EXPECT_TRUE(Told.Changes.back().Has(TGameChange::Phase));
    EXPECT_EQ(Told.Changes.back().PhaseBefore, TGamePhase::NoPicture);

    // Drops the earlier reports, runs one operation and returns its report. When nothing was told
    // it returns an empty change, since back() on an empty vector is undefined.
    const auto last = [&](auto&& operation) {
        Told.Changes.clear();
        operation();
        EXPECT_EQ(Told.Changes.size(), 1u) << "one operation, one report";
        return Told.Changes.empty() ? TGameChange{} : Told.Changes.back();
    };
    TGameChange change = last([&] { Shuffle(false); });
    EXPECT_TRUE(change.Has(TGameChange::Board));
    EXPECT_TRUE(change.Has(TGameChange::Phase));
    EXPECT_TRUE(change.Has(TGameChange::Counters));
    EXPECT_TRUE(change.Has(TGameChange::HistoryEnds)) << "the first change can be undone";
    EXPECT_TRUE(change.Has(TGameChange::Modified));

    const TPieceMap& board = Game.Board();
    // -1 stands for not found yet, as columns and rows start at 0.
    int32_t fromColumn = -1, fromRow = -1, toColumn = -1, toRow = -1;
    for (int32_t r = 0; r < board.ResultedRows; ++r)
        for (int32_t c = 0; c < board.ResultedColumns; ++c)
            if (!board.IsPieceInPlace(c, r)) {
                // The first cell out of place becomes the source and the second the target; later
                // ones are passed over.
                if (fromColumn < 0) {
                    fromColumn = c;
                    fromRow = r;
                } else if (toColumn < 0) {
                    toColumn = c;
                    toRow = r;
                }
            }
    change = last([&] {
        Game.SetDragCell(fromColumn, fromRow);
        Game.DropPieceOn(toColumn, toRow);
    });
    EXPECT_TRUE(change.Has(TGameChange::Cells));
    EXPECT_FALSE(change.Has(TGameChange::Board));
    // A drop exchanges two pieces, so exactly the target and the source change.
    ASSERT_EQ(change.CellCount, 2);
    EXPECT_EQ(change.ChangedCells[0], (TCellPos{toColumn, toRow})) << "the drop cell first";
    EXPECT_EQ(change.ChangedCells[1], (TCellPos{fromColumn, fromRow}));
    EXPECT_TRUE(change.Has(TGameChange::Counters));
    // Undo was possible already after the shuffle and there is still nothing to redo, so neither
    // end of the history changes.
    EXPECT_FALSE(change.Has(TGameChange::HistoryEnds));
    EXPECT_FALSE(change.Has(TGameChange::Modified)) << "modified already";

    // Searched again because the drop may have put a piece in place. Each match overwrites the one
    // before, so the last cell out of place is taken.
    int32_t outColumn = 0, outRow = 0;
    for (int32_t r = 0; r < board.ResultedRows; ++r)
        for (int32_t c = 0; c < board.ResultedColumns; ++c)
            if (!board.IsPieceInPlace(c, r)) {
                outColumn = c;
                outRow = r;
            }
    change = last([&] { Game.FlipPieceHoriz(outColumn, outRow); });
    ASSERT_EQ(change.CellCount, 1);
    EXPECT_EQ(change.ChangedCells[0], (TCellPos{outColumn, outRow}));

    change = last([&] { Game.HighlightCell(2, 1); });
    EXPECT_TRUE(change.Has(TGameChange::Highlight));
    EXPECT_EQ(change.Unmarked, (TCellPos{0, 0})) << "before the first mark, cell (0, 0)";
    EXPECT_EQ(change.Marked, (TCellPos{2, 1}));
    change = last([&] { Game.HighlightCell(3, 2); });
    // The report names the cell that loses the mark as well as the one that gains it, so an
    // observer need not remember the old one.
    EXPECT_EQ(change.Unmarked, (TCellPos{2, 1}));
    // A moved highlight alone does not count as a reason to repaint.
    EXPECT_FALSE(change.Repaints());

    change = last([&] { Game.MarkSaved(); });
    EXPECT_TRUE(change.Has(TGameChange::Modified));
    EXPECT_FALSE(Game.Board().Modified);

    change = last([&] { Game.Undo(); });
    // Takes back the flip, which touched a single cell, so the report is by cells again.
    EXPECT_TRUE(change.Has(TGameChange::Cells));
    EXPECT_TRUE(change.Has(TGameChange::HistoryEnds)) << "the first redo";
    EXPECT_EQ(Game.UndoCount(), 1);
}

TEST_F(GameModel, one_undo_takes_a_whole_game_load_back_and_its_redo_the_files_own_history_after)
{
    NewPicture();
    Shuffle(false);
    MoveOneHome();
    MoveOneHome();
    const TGameRecord file = ReadBack(Game.Record());
    // The shuffle and two moves, one entry each.
    ASSERT_EQ(file.History.Entries.size(), 3u);

    // A second game of another size and picture, so that board, hash and dimensions all show which
    // game is current.
    NewPicture(5, 5, "picture-two");
    Shuffle(true, 11);
    // A copy, not a reference, because the load and the undo below change the board.
    const TMapCells before = Game.Board().Map;
    Game.LoadGame(StartOf(file));
    const TMapCells loaded = Game.Board().Map;
    EXPECT_EQ(Game.Board().ResultedColumns, 4);
    // Asked before the undo: it names the game that the undo would bring back.
    EXPECT_EQ(Game.GameComingWithUndo()->PictureHash, "picture-two");

    // Straight after the load, one step takes back the whole of it and none of the file's three
    // entries singly.
    Game.Undo();
    EXPECT_EQ(Game.Board().ResultedColumns, 5);
    EXPECT_EQ(Game.Board().Map, before);
    EXPECT_EQ(Game.PictureHash(), "picture-two");
    Game.Redo();
    EXPECT_EQ(Game.Board().Map, loaded);
    EXPECT_EQ(Game.PictureHash(), "picture-one");
    // From here, the file's own changes one by one, back to its picture in order.
    for (int k = 0; k < 3; ++k)
        Game.Undo();
    EXPECT_EQ(Game.Phase(), TGamePhase::InOrder);
    EXPECT_EQ(Game.Board().ResultedColumns, 4);
    Game.Undo();  // and the game before the load
    EXPECT_EQ(Game.Board().ResultedColumns, 5);
}

TEST_F(GameModel, a_game_never_shuffled_saves_no_shuffle_and_a_shuffled_one_does)
{
    NewPicture();
    // The optional stays empty, so a saved game can be told apart from one shuffled without flips.
    EXPECT_FALSE(Game.Record().Shuffle);
    Shuffle(true);
    ASSERT_TRUE(Game.Record().Shuffle);
    // Flips allowed, result not yet recorded.
    EXPECT_EQ(*Game.Record().Shuffle, (TShuffleState{true, false}));
}

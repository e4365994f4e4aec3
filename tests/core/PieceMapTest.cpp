/*
 * Drives a piece map through swaps, shuffles, flips and drops and checks the cells, counters and
 * flags left behind, with test doubles for the view and the random source. The view double writes
 * its calls down as lines in order, so a test can compare the exact sequence of painting. The
 * random doubles hand out a fixed script or count the draws made on a seeded source. Boards are
 * written row by row while Map is indexed column first; SetBoard translates. RandomizeMap works on
 * ResultedColumns by ResultedRows, so the tests set those two before it.
 */
#include "core/board/PieceMap.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {
// Records every call out of the piece map as a short line.
class RecordingView : public IBoardView {
public:
    std::vector<std::string> Calls;

    void DrawPiece(int32_t pieceColumn, int32_t pieceRow, int32_t cellColumn, int32_t cellRow,
                   bool flipHoriz, bool flipVert) override
    {
        Calls.push_back("piece " + Cell(pieceColumn, pieceRow) + " at " + Cell(cellColumn, cellRow) +
                        (flipHoriz ? " H" : "") + (flipVert ? " V" : ""));
    }
    void DrawCellFrames(int32_t column, int32_t row, bool highlight) override
    {
        // The suffix makes the highlight part of the comparison: an expected "frames 0,0" also
        // states that no highlight was asked for.
        Calls.push_back("frames " + Cell(column, row) + (highlight ? " highlighted" : ""));
    }
    void ShowMovesCount() override { Calls.push_back("moves"); }
    void ShowWrongMoves() override { Calls.push_back("wrong moves"); }
    void ClearCounterTexts() override { Calls.push_back("clear counters"); }
    void UpdatePuzzleCursor(int32_t column, int32_t row) override
    {
        Calls.push_back("cursor " + Cell(column, row));
    }

private:
    static std::string Cell(int32_t c, int32_t r)
    {
        return std::to_string(c) + "," + std::to_string(r);
    }
};

// Hands out scripted values; a draw beyond the script fails the test.
class ScriptedRandom : public TRandomSource {
public:
    explicit ScriptedRandom(std::deque<int32_t> values) : Values(std::move(values)) {}
    int32_t Next() override
    {
        ++Draws;
        // The count goes up before this check, so the message numbers draws from one. ADD_FAILURE
        // does not leave the function, hence the zero to go on with.
        if (Values.empty()) {
            ADD_FAILURE() << "draw " << Draws << " is beyond the script";
            return 0;
        }
        const int32_t value = Values.front();
        Values.pop_front();
        return value;
    }
    std::deque<int32_t> Values;
    int Draws = 0;
};

// Passes values on unchanged while counting, so a seeded source keeps its sequence. It holds only
// a reference: the inner source must outlive it.
class CountingRandom : public TRandomSource {
public:
    explicit CountingRandom(TRandomSource& inner) : Inner(inner) {}
    int32_t Next() override
    {
        ++Draws;
        return Inner.Next();
    }
    TRandomSource& Inner;
    int Draws = 0;
};

struct Piece {
    int32_t column;
    int32_t row;
    bool flipHoriz = false;
    bool flipVert = false;
};

// A board written as its pieces, row by row.
void SetBoard(TPieceMap& map, int32_t columns, int32_t rows, const std::vector<Piece>& pieces)
{
    // Only the board size and the cells inside it are written; counters, Modified, the drag cell
    // and cells outside the board keep what they had.
    map.ResultedColumns = columns;
    map.ResultedRows = rows;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            // On a 3 by 2 board cell (1, 1) is entry 1 * 3 + 1 = 4. A list that is too short makes
            // at() throw instead of reading past its end.
            const Piece& piece = pieces.at(r * columns + c);
            map.Map[c][r] = {piece.column, piece.row, piece.flipHoriz, piece.flipVert};
        }
}

// True when each piece of the board occurs exactly once. The set drops duplicates, so with all
// pieces in range a full count leaves none missing.
bool IsPermutationOfBoard(const TPieceMap& map)
{
    std::set<std::pair<int32_t, int32_t>> seen;
    for (int32_t r = 0; r < map.ResultedRows; ++r)
        for (int32_t c = 0; c < map.ResultedColumns; ++c) {
            const TMapCell& cell = map.Map[c][r];
            if (cell.PieceColumn < 0 || cell.PieceColumn >= map.ResultedColumns ||
                cell.PieceRow < 0 || cell.PieceRow >= map.ResultedRows)
                return false;
            seen.insert({cell.PieceColumn, cell.PieceRow});
        }
    return static_cast<int32_t>(seen.size()) == map.ResultedColumns * map.ResultedRows;
}

// The script of five passes in which every cell draws itself, so that every swap is a swap of
// a cell with itself when the draws are taken rows outer, columns inner, column before row.
std::deque<int32_t> SelfSwapScript(int32_t columns, int32_t rows)
{
    std::deque<int32_t> values;
    for (int pass = 0; pass < 5; ++pass)
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c) {
                // With 3 columns, column 2 is scripted as 2 + 9 = 11, and 11 % 3 = 2. The raw
                // value would name a column outside the board.
                values.push_back(c + columns * 3);  // the modulo, not the value, picks the cell
                values.push_back(r + rows * 5);
            }
    return values;
}
}  // namespace

TEST(PieceMap, new_map_is_in_order_with_default_state)
{
    const TPieceMap map;
    for (int32_t c = 0; c < MaxMapColumns; ++c)
        for (int32_t r = 0; r < MaxMapRows; ++r)
            ASSERT_EQ(map.Map[c][r], (TMapCell{c, r, false, false}));
    EXPECT_EQ(map.ColumnsCount, 7);
    EXPECT_EQ(map.RowsCount, 7);
    EXPECT_EQ(map.ResultedColumns, 0);
    EXPECT_EQ(map.ResultedRows, 0);
    EXPECT_EQ(map.MovesCount, 0);
    EXPECT_EQ(map.WrongMoves, 0);
    EXPECT_FALSE(map.Modified);
    EXPECT_EQ(map.DragColumn, -1);
    EXPECT_EQ(map.DragRow, -1);
    EXPECT_EQ(map.HighlightColumn, 0);
    EXPECT_EQ(map.HighlightRow, 0);
}

TEST(PieceMap, initialize_sets_only_its_region)
{
    TPieceMap map;
    // No checked cell has this value by default, so both a missed reset and a write outside the
    // region show.
    const TMapCell stray{9, 9, true, true};
    for (auto& column : map.Map)
        column.fill(stray);
    map.InitializeMap(3, 2);
    for (int32_t c = 0; c < 4; ++c)
        for (int32_t r = 0; r < 3; ++r) {
            SCOPED_TRACE(testing::Message() << c << "," << r);
            const bool inRegion = c < 3 && r < 2;
            EXPECT_EQ(map.Map[c][r], (inRegion ? TMapCell{c, r, false, false} : stray));
        }
}

TEST(PieceMap, swap_moves_whole_cells_and_marks_modified_without_repaint)
{
    RecordingView view;
    TPieceMap map(&view);
    map.Map[1][0].FlipHoriz = true;
    map.SwapPieces(1, 0, 2, 3);
    EXPECT_EQ(map.Map[2][3], (TMapCell{1, 0, true, false}));
    EXPECT_EQ(map.Map[1][0], (TMapCell{2, 3, false, false}));
    EXPECT_TRUE(map.Modified);
    EXPECT_TRUE(view.Calls.empty());

    map.Modified = false;
    // A cell swapped with itself keeps its contents, yet Modified is set: the flag tells of a
    // swap, not of a different board.
    map.SwapPieces(4, 4, 4, 4);
    EXPECT_TRUE(map.Modified);
    EXPECT_EQ(map.Map[4][4], (TMapCell{4, 4, false, false}));
}

TEST(PieceMap, swap_and_draw_paints_first_then_second_cell)
{
    RecordingView view;
    TPieceMap map(&view);
    map.Map[0][1].FlipVert = true;
    map.SwapAndDrawPieces(0, 1, 2, 0);
    EXPECT_EQ(view.Calls, (std::vector<std::string>{"piece 2,0 at 0,1", "piece 0,1 at 2,0 V"}));
}

TEST(PieceMap, remaining_counts_board_cells_out_of_place_whatever_their_flags)
{
    TPieceMap map;
    // Out of place are (0, 0), (1, 0), (1, 1) and (2, 1), which gives 4. Cells (2, 0) and (0, 1)
    // hold their own pieces and count as in place in spite of their flips.
    SetBoard(map, 3, 2,
             {{1, 0}, {0, 0}, {2, 0, true, true},  //
              {0, 1, true}, {2, 1}, {1, 1}});
    map.Map[5][5] = {0, 0};  // outside the board
    EXPECT_EQ(map.GetRemainingCount(), 4);
    EXPECT_TRUE(map.IsPieceInPlace(2, 0));
    EXPECT_TRUE(map.IsPieceInPlace(0, 1));
    EXPECT_FALSE(map.IsPieceInPlace(1, 1));
    EXPECT_FALSE(map.IsPieceInPlace(-1, 0));
    EXPECT_FALSE(map.IsPieceInPlace(0, 30));
}

TEST(PieceMap, shuffle_draws_column_then_row_per_cell_rows_outer_for_five_passes)
{
    TPieceMap map;
    map.ResultedColumns = 3;
    map.ResultedRows = 2;
    // Self swaps everywhere else isolate the one real swap, (0, 0) with (2, 1) in the first pass;
    // later draws leave both where it put them.
    std::deque<int32_t> script = SelfSwapScript(3, 2);
    // Cell (0, 0) of the first pass draws column 2, row 1; drawn the other way round the same
    // values would name cell (1, 0).
    script[0] = 2;
    script[1] = 1;
    // An odd value sets a flag, horizontal before vertical: 1, 0 mirrors (0, 0) horizontally and
    // 4, 7 mirrors (2, 1) vertically. The four cells in place draw no flags.
    script.insert(script.end(), {1, 0, 4, 7});  // flags of (0, 0), then of (2, 1)
    ScriptedRandom random(script);

    map.RandomizeMap(true, random);

    // Five passes of two draws for 6 cells make 60; two flags for each of the 2 displaced cells
    // bring it to 64.
    EXPECT_EQ(random.Draws, 10 * 3 * 2 + 2 * 2);
    EXPECT_TRUE(random.Values.empty());
    EXPECT_EQ(map.Map[0][0], (TMapCell{2, 1, true, false}));
    EXPECT_EQ(map.Map[2][1], (TMapCell{0, 0, false, true}));
    EXPECT_EQ(map.GetRemainingCount(), 2);
    EXPECT_TRUE(map.Modified);
}

TEST(PieceMap, shuffle_clears_flags_of_cells_in_place_and_all_flags_without_flipping)
{
    // Both runs start with every flag set and must end with the same unflipped board after the
    // same 60 draws. One flag draw more would run past the script and fail.
    for (const bool allowFlip : {true, false}) {
        SCOPED_TRACE(allowFlip);
        TPieceMap map;
        map.ResultedColumns = 3;
        map.ResultedRows = 2;
        for (auto& column : map.Map)
            for (TMapCell& cell : column)
                cell.FlipHoriz = cell.FlipVert = true;
        // Every cell stays in place, so no flag is drawn even when flipping is allowed.
        ScriptedRandom random(SelfSwapScript(3, 2));

        map.RandomizeMap(allowFlip, random);

        EXPECT_EQ(random.Draws, 60);
        for (int32_t r = 0; r < 2; ++r)
            for (int32_t c = 0; c < 3; ++c)
                EXPECT_EQ(map.Map[c][r], (TMapCell{c, r, false, false}));
        EXPECT_TRUE(map.Map[3][0].FlipHoriz) << "a cell outside the board is not touched";
    }
}

TEST(PieceMap, seeded_shuffle_is_reproducible_and_takes_its_stated_draws)
{
    // On the 1 by 30 board each column draw is reduced modulo 1 to 0, and on 2 by 1 each row draw;
    // such draws are still taken and counted.
    const struct {
        int32_t columns;
        int32_t rows;
        bool allowFlip;
    } boards[] = {{7, 5, true}, {7, 5, false}, {30, 30, true}, {1, 30, true}, {2, 1, true}};
    for (const auto& board : boards) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << board.columns << "x" << board.rows << " flip "
                                            << board.allowFlip << " seed " << seed);
            TPieceMap first;
            TPieceMap second;
            for (TPieceMap* map : {&first, &second}) {
                map->ResultedColumns = board.columns;
                map->ResultedRows = board.rows;
            }
            TSeededRandom seeded(seed);
            CountingRandom counting(seeded);
            first.RandomizeMap(board.allowFlip, counting);
            TSeededRandom again(seed);
            second.RandomizeMap(board.allowFlip, again);

            ASSERT_EQ(first.Map, second.Map);
            ASSERT_TRUE(IsPermutationOfBoard(first));
            const int32_t remaining = first.GetRemainingCount();
            // Flags cost two draws per displaced cell, so the total follows from the result: a 7
            // by 5 board with 33 pieces out of place takes 350 + 66 = 416.
            ASSERT_EQ(counting.Draws, 10 * board.columns * board.rows +
                                          (board.allowFlip ? 2 * remaining : 0));
            for (int32_t r = 0; r < board.rows; ++r)
                for (int32_t c = 0; c < board.columns; ++c) {
                    const TMapCell& cell = first.Map[c][r];
                    if (!board.allowFlip || first.IsPieceInPlace(c, r)) {
                        ASSERT_FALSE(cell.FlipHoriz || cell.FlipVert) << c << "," << r;
                    }
                }
        }
    }
}

TEST(PieceMap, shuffle_of_one_cell_board_is_solved_at_once)
{
    TPieceMap map;
    // Both flags start set, so the end state shows them cleared. With one cell every swap is a
    // self swap, yet the ten position draws are taken and Modified ends up true.
    SetBoard(map, 1, 1, {{0, 0, true, true}});
    TSeededRandom seeded(3);
    CountingRandom random(seeded);
    map.RandomizeMap(true, random);
    EXPECT_EQ(random.Draws, 10);
    EXPECT_EQ(map.Map[0][0], (TMapCell{0, 0, false, false}));
    EXPECT_EQ(map.GetRemainingCount(), 0);
    EXPECT_TRUE(map.Modified);
}

TEST(PieceMap, modified_follows_swaps_and_resets_but_not_flips)
{
    RecordingView view;
    TPieceMap map(&view);
    map.ResultedColumns = 3;
    map.ResultedRows = 3;

    // Randomize: the counters are reset first, then the shuffle's swaps mark the game.
    map.MovesCount = 4;
    map.WrongMoves = 2;
    // ResetCounters clears MovesCount but leaves WrongMoves at 2, and its only call to the view
    // clears the counter texts.
    map.ResetCounters();
    EXPECT_FALSE(map.Modified);
    EXPECT_EQ(map.MovesCount, 0);
    EXPECT_EQ(map.WrongMoves, 2);
    EXPECT_EQ(view.Calls, std::vector<std::string>{"clear counters"});
    TSeededRandom random(5);
    map.RandomizeMap(false, random);
    EXPECT_TRUE(map.Modified);
    EXPECT_EQ(map.MovesCount, 0) << "the shuffle's swaps are not moves";

    // This reset has a set flag to clear, since the shuffle left Modified true; the two flips must
    // not set it again.
    map.ResetCounters();
    map.FlipPieceHoriz(1, 1);
    map.FlipPieceVert(2, 0);
    EXPECT_FALSE(map.Modified);
    EXPECT_EQ(map.MovesCount, 0);
}

TEST(PieceMap, flip_toggles_one_flag_and_repaints_piece_then_frames)
{
    RecordingView view;
    TPieceMap map(&view);
    SetBoard(map, 2, 1, {{1, 0}, {0, 0}});
    const int32_t remaining = map.GetRemainingCount();

    // Horizontal on, vertical on, horizontal off again leaves only the vertical flag. Each flip
    // adds two lines, the piece and then its frames.
    map.FlipPieceHoriz(0, 0);
    EXPECT_TRUE(map.Map[0][0].FlipHoriz);
    map.FlipPieceVert(0, 0);
    map.FlipPieceHoriz(0, 0);
    EXPECT_EQ(map.Map[0][0], (TMapCell{1, 0, false, true}));
    EXPECT_EQ(view.Calls, (std::vector<std::string>{"piece 1,0 at 0,0 H", "frames 0,0",
                                                    "piece 1,0 at 0,0 H V", "frames 0,0",
                                                    "piece 1,0 at 0,0 V", "frames 0,0"}));
    EXPECT_EQ(map.GetRemainingCount(), remaining);
    EXPECT_EQ(map.MovesCount, 0);
    EXPECT_FALSE(map.Modified);
}

TEST(PieceMap, drop_swaps_repaints_counts_and_keeps_the_drag_cell)
{
    RecordingView view;
    TPieceMap map(&view);
    SetBoard(map, 3, 1, {{2, 0}, {1, 0}, {0, 0, true}});
    map.DragColumn = 2;
    map.DragRow = 0;

    map.DropPieceOn(0, 0);

    // The drop cell comes before the drag cell in both painting and frames, and the cursor goes to
    // the drop cell. No "wrong moves" follows, because piece (0, 0) came home, though mirrored.
    EXPECT_EQ(view.Calls, (std::vector<std::string>{"piece 0,0 at 0,0 H", "piece 2,0 at 2,0",
                                                    "frames 0,0", "frames 2,0", "moves",
                                                    "cursor 0,0"}));
    EXPECT_EQ(map.MovesCount, 1);
    EXPECT_TRUE(map.Modified);
    EXPECT_EQ(map.GetRemainingCount(), 0);
    // DropPieceOn leaves the drag cell set, so it still names where the piece came from.
    EXPECT_EQ(map.DragColumn, 2);
    EXPECT_EQ(map.DragRow, 0);
}

TEST(PieceMap, drop_without_a_move_changes_nothing)
{
    const struct {
        const char* name;
        int32_t dragColumn, dragRow, column, row;
    } cases[] = {
        {"on the drag cell", 1, 0, 1, 0},
        {"with no drag cell", -1, -1, 0, 0},
        {"off the board", 0, 0, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView view;
        TPieceMap map(&view);
        SetBoard(map, 3, 1, {{1, 0}, {2, 0}, {0, 0}});
        const auto before = map.Map;
        map.DragColumn = c.dragColumn;
        map.DragRow = c.dragRow;
        // DropDraggedPiece turns these cases away itself, and the empty call list shows that
        // nothing is repainted either.
        map.DropDraggedPiece(c.column, c.row);
        EXPECT_EQ(map.Map, before);
        EXPECT_EQ(map.MovesCount, 0);
        EXPECT_EQ(map.WrongMoves, 0);
        EXPECT_FALSE(map.Modified);
        EXPECT_TRUE(view.Calls.empty());
    }
}

// The piece that lands on the drop cell decides, not the one sent back to the drag cell. In the
// third case pieces 2, 0, 3, 1 become 0, 2, 3, 1: piece 0 comes home to cell 0, but the dropped
// piece 2 lies on cell 1, so the move is wrong although the remaining count falls to 3.
TEST(PieceMap, move_is_wrong_when_the_dropped_piece_is_not_home)
{
    // Board 4 x 1 with every piece out of place; the piece is dragged from cell 0.
    const struct {
        const char* name;
        std::vector<Piece> board;
        int32_t dropColumn;
        bool wrong;
        int32_t remainingAfter;
    } cases[] = {
        {"dropped piece home", {{1, 0}, {2, 0}, {3, 0}, {0, 0}}, 1, false, 3},
        {"mirrored piece home", {{2, 0, true, true}, {3, 0}, {1, 0}, {0, 0}}, 2, false, 3},
        {"only the displaced piece home", {{2, 0}, {0, 0}, {3, 0}, {1, 0}}, 1, true, 3},
        {"neither home", {{1, 0}, {0, 0}, {3, 0}, {2, 0}}, 2, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView view;
        TPieceMap map(&view);
        SetBoard(map, 4, 1, c.board);
        map.DragColumn = 0;
        map.DragRow = 0;
        const int32_t remainingBefore = map.GetRemainingCount();
        ASSERT_EQ(remainingBefore, 4);

        map.DropDraggedPiece(c.dropColumn, 0);

        EXPECT_EQ(map.MovesCount, 1);
        EXPECT_EQ(map.WrongMoves, c.wrong ? 1 : 0);
        EXPECT_EQ(view.Calls.back(),
                  c.wrong ? "wrong moves" : "cursor " + std::to_string(c.dropColumn) + ",0");
        EXPECT_EQ(map.GetRemainingCount(), c.remainingAfter);
        EXPECT_EQ(map.IsPieceInPlace(c.dropColumn, 0), !c.wrong);
    }
}

TEST(PieceMap, drop_is_accepted_only_on_other_cells_out_of_place)
{
    TPieceMap map;
    // Cell 1 is the only valid target: cell 0 is the drag cell itself, cell 2 already holds its
    // own piece, and the last two lie off the board.
    SetBoard(map, 3, 1, {{1, 0}, {0, 0}, {2, 0}});
    map.DragColumn = 0;
    map.DragRow = 0;
    EXPECT_FALSE(map.AcceptsDropOn(0, 0));
    EXPECT_TRUE(map.AcceptsDropOn(1, 0));
    EXPECT_FALSE(map.AcceptsDropOn(2, 0));
    EXPECT_FALSE(map.AcceptsDropOn(3, 0));
    EXPECT_FALSE(map.AcceptsDropOn(1, -1));
}

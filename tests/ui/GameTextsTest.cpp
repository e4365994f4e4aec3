// The texts the window shows: the game's own follow English in the singular, the designed
// counters keep their one form word for word.
#include "GameWindowFixture.h"

#include "ui/game/GameTexts.h"

#include <QLabel>

using namespace GameWindowTest;

namespace {
// The row for 1 tells the two kinds of text apart: undoing gives "1 change", while the designed
// counters stay at "1 moves" and "1 wrong moves". The row for 21 catches a plural rule keyed to
// the last digit, which would wrongly pick the singular.
TEST(GameTexts, own_texts_count_in_english_and_the_designed_counters_keep_their_form)
{
    const struct {
        int32_t count;
        const char* undone;
        const char* moves;      // the design's
        const char* wrongMoves;  // the design's
    } cases[] = {
        {0, "You have undone 0 changes.", "You have made 0 moves.", "You have made 0 wrong moves."},
        {1, "You have undone 1 change.", "You have made 1 moves.", "You have made 1 wrong moves."},
        {2, "You have undone 2 changes.", "You have made 2 moves.", "You have made 2 wrong moves."},
        {21, "You have undone 21 changes.", "You have made 21 moves.", "You have made 21 wrong moves."},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(UndoCountText(test.count), test.undone);
        EXPECT_EQ(MovesCountText(test.count), test.moves);
        EXPECT_EQ(WrongMovesText(test.count), test.wrongMoves);
    }
    EXPECT_EQ(RemainingCountText(1), "There are 1 pieces remaining to be placed correctly.");
}

// One swap of two misplaced pieces is one move, so undoing it sets the undo counter to 1 and
// redoing it brings the moves counter back to 1. WaitForLoads also runs the event loop, so each
// label is read after pending work.
TEST_F(GameWindow, one_move_undone_reads_one_change_beside_the_designed_counters)
{
    LoadGradient();
    form->RandomizeMenuClick();
    int c1, r1, c2, r2;
    FindOutOfPlace(c1, r1, c2, r2);
    PressOnBoard(c1, r1);
    DropOnBoard(c2, r2);
    form->UndoMenuClick();
    WaitForLoads(*form);
    EXPECT_EQ(form->UndoCountLabel->text(), "You have undone 1 change.");
    form->RedoMenuClick();
    WaitForLoads(*form);
    EXPECT_EQ(form->MovesCountLabel->text(), "You have made 1 moves.");
}
}  // namespace

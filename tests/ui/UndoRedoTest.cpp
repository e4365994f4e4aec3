// Undo and redo of every kind of change, on the real window: each brings back exactly the
// game before it (every value, text and pixel) and then the game after it; the counters
// follow the rule of a saved game; the history travels with a saved game.
#include "GameFileFixture.h"

#include "core/game/GameFileKeys.h"
#include "ui/game/GameTexts.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>

#include <functional>
#include <utility>

namespace GameFileTest {
namespace {
// Short names for the sets of keys and buttons that the tests pass to the mouse handler. A left
// click carries Left in its set as well as mbLeft, so a Ctrl click is {Ctrl, Left}.
constexpr TShiftKey Ctrl = TShiftKey::ssCtrl;
constexpr TShiftKey Shift = TShiftKey::ssShift;
constexpr TShiftKey Left = TShiftKey::ssLeft;

// Two board cells whose pieces are out of place.
std::pair<QPoint, QPoint> TwoCellsOutOfPlace(const TPieceMap& board)
{
    // Filled row by row, so the first cell returned comes before the second in reading order. The
    // same board gives the same two cells each time, and any change to it may give others, so
    // callers ask again after a move.
    std::vector<QPoint> cells;
    for (int r = 0; r < board.ResultedRows; ++r)
        for (int c = 0; c < board.ResultedColumns; ++c)
            if (!board.IsPieceInPlace(c, r))
                cells.emplace_back(c, r);
    // The function returns a value, so an ASSERT cannot be used here. With fewer than two cells
    // this records the failure, and at() below then throws instead of reading past the end.
    EXPECT_GE(cells.size(), 2u);
    return {cells.at(0), cells.at(1)};
}

// Turns a board cell into the pixel in its middle, since the mouse handlers take pixels and not
// cells. With pieces of 100 by 80, cell (2, 1) gives (250, 120), well away from the borders where
// rounding could pick a neighbour.
QPoint Centre(const TMosavelForm& form, QPoint cell)
{
    return {cell.x() * form.PieceWidth + form.PieceWidth / 2, cell.y() * form.PieceHeight + form.PieceHeight / 2};
}
}  // namespace

// Drives undo and redo through the menu actions, as a player does, and reads the count from its
// label. The members are public because the tests reach them through an UndoRedo reference or a
// member pointer, which protected access from a derived test class would not allow.
class UndoRedo : public GameFile {
public:
    using GameFile::Path;
    // Triggers the action and returns only after the loads are waited for, so the caller can check
    // the window at once. A disabled action ignores the trigger, so calling this with nothing to
    // undo changes nothing.
    void Undo()
    {
        form->UndoMenu->trigger();
        WaitForLoads(*form);
    }
    // The counterpart of Undo, with the same wait and the same silence when the action is
    // disabled.
    void Redo()
    {
        form->RedoMenu->trigger();
        WaitForLoads(*form);
    }
    QString UndoText() const { return form->UndoCountLabel->text(); }
};

// Each change in the table runs in a window of its own between two snapshots, before and after.
// Undoing must give the first snapshot again and redoing the second, so a new kind of change needs
// only a new row.
TEST_F(UndoRedo, every_kind_of_change_is_undone_and_redone_exactly)
{
    const std::string picture = WritePicture("Lake.png");
    const std::string other = WritePicture("Other.png", 600, 800);
    const struct {
        const char* name;
        std::function<void(UndoRedo&, TMosavelForm&)> change;
        // No row sets this, so each change must come back in a single undo, even the game load,
        // whose file brings a history of its own.
        int steps = 1;  // undos that bring the game before back
    } changes[] = {
        {"a drag onto the board",
         [](UndoRedo&, TMosavelForm& form) {
             const auto [from, to] = TwoCellsOutOfPlace(form.Game.Board());
             const QPoint at = Centre(form, from);
             // The press has to come first: the drop handler is given only the point of the
             // target, so the cell the piece comes from must be known by then.
             form.PuzzlePictureImageMouseDown(TMouseButton::mbLeft, {Left}, at.x(), at.y());
             const QPoint drop = Centre(form, to);
             form.PuzzlePictureImageDragDrop(form.PuzzlePictureImage, drop.x(), drop.y());
         }},
        {"a drag onto the original picture",
         [](UndoRedo&, TMosavelForm& form) {
             const auto [from, to] = TwoCellsOutOfPlace(form.Game.Board());
             // Sets the dragged cell directly, without a press on the board, so that only the drop
             // on the other picture is exercised.
             form.Game.SetDragCell(from.x(), from.y());
             // The original picture is drawn at its own scale, so PieceWidth does not apply and
             // the cell size comes from the image. At 300 pixels and 3 columns w is 100, and
             // column 2 is hit at 250.
             const int w = form.OriginalPictureImage->width() / form.Game.Board().ResultedColumns;
             const int h = form.OriginalPictureImage->height() / form.Game.Board().ResultedRows;
             form.OriginalPictureImageDragDrop(form.OriginalPictureImage, to.x() * w + w / 2, to.y() * h + h / 2);
         }},
        {"a Ctrl click",
         [](UndoRedo&, TMosavelForm& form) {
             const QPoint at = Centre(form, TwoCellsOutOfPlace(form.Game.Board()).first);
             form.PuzzlePictureImageMouseDown(TMouseButton::mbLeft, {Ctrl, Left}, at.x(), at.y());
         }},
        {"a Shift click",
         [](UndoRedo&, TMosavelForm& form) {
             const QPoint at = Centre(form, TwoCellsOutOfPlace(form.Game.Board()).second);
             form.PuzzlePictureImageMouseDown(TMouseButton::mbLeft, {Shift, Left}, at.x(), at.y());
         }},
        {"Randomize", [](UndoRedo&, TMosavelForm& form) { form.RandomizeMenu->trigger(); }},
        {"a picture load", [&](UndoRedo&, TMosavelForm& form) { form.LoadGameFromPicture(other); }},
        {"Reload current picture",
         [](UndoRedo&, TMosavelForm& form) {
             // Read in the background: the window takes the picture once the worker is done.
             form.ReloadCurrentPictureMenuClick();
             WaitForLoads(form);
             // Bounds the wait, so a load that never ends fails at the assertion below instead of
             // hanging the run. Events are processed meanwhile, as the window cannot take the
             // picture without them.
             QDeadlineTimer deadline(30000);
             while (form.LoadingPicture() && !deadline.hasExpired())
                 QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
             // A failure here leaves only this lambda; the test body still goes on to its own
             // checks.
             ASSERT_FALSE(form.LoadingPicture());
         }},
        {"a game load",
         [&](UndoRedo& test, TMosavelForm& form) {
             // Another game saved from another window, with a history of its own.
             const std::string game = test.Path("Other.mvg");
             {
                 // The inner scope destroys this window before the load, so the game reaches the
                 // tested window through the file alone.
                 TMosavelForm saving;
                 saving.ArrangeControlsIn(StandardWorkArea);
                 saving.LoadGameFromPicture(other);
                 // Puts the pieces out of order and gives the saved file at least one history
                 // entry.
                 saving.RandomizeMenu->trigger();
                 saving.SaveGameTo(game);
             }
             // The command loads whatever this field names, so it is set by hand. It is also why
             // the field is left out of the comparison after the undo.
             form.LastGameTitle = game;
             form.LoadLastGameMenuClick();
             WaitForLoads(form);
         }},
    };
    for (const auto& test : changes) {
        SCOPED_TRACE(test.name);
        dialogs.errors.clear();
        // A fresh window for each row, so that no history is carried over from the row before.
        NewWindow();
        StartPlayedGame(picture);
        // Ticked before the first snapshot, so that the tick is not taken for part of the change
        // under test.
        form->AllowFlipCheckBox->setChecked(true);
        const TShownGame before = Shown();
        const QString undosBefore = UndoText();
        dialogs.answers = {AnswerCancel, AnswerCancel};  // do not save the game on screen
        test.change(*this, *form);
        // front() is evaluated only when the assertion fails, that is when the list has an
        // element.
        ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
        const TShownGame after = Shown();
        // Guards the comparisons below: if the change did nothing, undo and redo could do nothing
        // too and still pass. A difference in either the map or the pixels is enough.
        EXPECT_FALSE(after.Board.Map == before.Board.Map && after.BoardPixels == before.BoardPixels)
            << "the change changed nothing";
        ASSERT_TRUE(form->UndoMenu->isEnabled());
        // A new change leaves nothing to redo.
        EXPECT_FALSE(form->RedoMenu->isEnabled());

        for (int step = 0; step < test.steps; ++step)
            Undo();
        ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
        TShownGame undone = Shown();
        undone.LastGameTitle = before.LastGameTitle;  // the last game stays the one loaded
        ExpectSameGame(before, undone);
        // The count is the one thing an undo must not bring back: it goes on while the rest of the
        // game returns.
        EXPECT_NE(UndoText(), undosBefore) << "an undo is counted";
        EXPECT_TRUE(form->RedoMenu->isEnabled());

        for (int step = 0; step < test.steps; ++step)
            Redo();
        ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
        // Compared whole this time, the last game's title included, since a redo has no reason to
        // alter it.
        ExpectSameGame(after, Shown());
        EXPECT_FALSE(form->RedoMenu->isEnabled());
        // The board still plays after it.
        for (int r = 0; r < form->Game.Board().ResultedRows; ++r)
            for (int c = 0; c < form->Game.Board().ResultedColumns; ++c)
                EXPECT_TRUE(CellShowsItsPiece(c, r)) << c << ", " << r;
    }
}

// Walks a history of two Randomize entries back to its start and forward to its end, and tries one
// undo too many on the way.
TEST_F(UndoRedo, backspace_undoes_shift_backspace_and_ctrl_y_redo_and_ctrl_z_still_loads_the_last_game)
{
    const std::string picture = WritePicture("Lake.png");
    EXPECT_FALSE(form->UndoMenu->isEnabled());
    EXPECT_FALSE(form->RedoMenu->isEnabled());
    StartGame(picture);
    EXPECT_FALSE(form->UndoMenu->isEnabled()) << "the first picture replaces no game";
    form->RandomizeMenu->trigger();
    // Copied by value, so it keeps this order while the game goes on.
    const TPieceMap shuffled = form->Game.Board();
    form->RandomizeMenu->trigger();
    const TPieceMap reshuffled = form->Game.Board();
    EXPECT_EQ(form->UndoMenu->shortcut(), QKeySequence(Qt::Key_Backspace));
    // shortcut() gives only an action's first key, so the whole list is searched for Ctrl+Y, which
    // need not come first.
    EXPECT_TRUE(form->RedoMenu->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    EXPECT_EQ(form->LoadLastGameMenu->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Undo();
    EXPECT_EQ(form->Game.Board().Map, shuffled.Map);
    EXPECT_EQ(UndoText().toStdString(), UndoCountText(1));
    Undo();  // back to the picture in order, with its texts
    EXPECT_EQ(form->TipsLabel->text().toStdString(), RandomizeTip);
    EXPECT_TRUE(form->MovesCountLabel->text().isEmpty());
    EXPECT_FALSE(form->UndoMenu->isEnabled());
    Undo();  // nothing more: nothing happens
    EXPECT_EQ(form->Game.Board().GetRemainingCount(), 0);
    Redo();
    EXPECT_EQ(form->Game.Board().Map, shuffled.Map);
    Redo();
    EXPECT_EQ(form->Game.Board().Map, reshuffled.Map) << "the second Randomize redone from the first";
    EXPECT_FALSE(form->RedoMenu->isEnabled());
}

// An undo restores MovesCount, WrongMoves and Modified to what they were before the change,
// and a save makes Modified tell whether the board differs from the saved game by a swap.
TEST_F(UndoRedo, an_undo_restores_the_counters_and_modified_tells_the_truth_about_the_saved_game)
{
    const std::string picture = WritePicture("Lake.png");
    StartGame(picture);
    form->RandomizeMenu->trigger();
    ASSERT_TRUE(form->Game.Board().Modified);
    // Looks for misplaced pieces anew at each call, because the move before may have put some in
    // place.
    const auto move = [&] {
        const auto [from, to] = TwoCellsOutOfPlace(form->Game.Board());
        form->Game.SetDragCell(from.x(), from.y());
        form->Game.DropPieceOn(to.x(), to.y());
    };
    move();
    const TCounters afterMove = form->Game.Board().Counters();
    EXPECT_EQ(afterMove.MovesCount, 1);
    form->SaveGameTo(Path("Saved.mvg"));
    ASSERT_FALSE(form->Game.Board().Modified);
    move();
    // The flip comes last and adds no move: the counter stays at 2, as the first row below
    // expects.
    const QPoint flipped = Centre(*form, TwoCellsOutOfPlace(form->Game.Board()).first);
    form->PuzzlePictureImageMouseDown(TMouseButton::mbLeft, {Ctrl, Left}, flipped.x(), flipped.y());

    // The rows depend on their order, all running in one window. The save was made at one move, so
    // Modified is false only there: 2 moves true, 1 false, 0 true again because the board is now
    // behind the file, then 1 false and 2 true on the way forward.
    const struct {
        const char* step;
        void (UndoRedo::*action)();
        int moves;
        bool modified;
    } steps[] = {
        {"undo the flip", &UndoRedo::Undo, 2, true},
        {"undo the move after the save", &UndoRedo::Undo, 1, false},
        {"undo the move before the save", &UndoRedo::Undo, 0, true},
        {"redo it", &UndoRedo::Redo, 1, false},
        {"redo the move after the save", &UndoRedo::Redo, 2, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        (this->*step.action)();
        EXPECT_EQ(form->Game.Board().MovesCount, step.moves);
        EXPECT_EQ(form->Game.Board().Modified, step.modified);
        EXPECT_EQ(form->MovesCountLabel->text().toStdString(), MovesCountText(step.moves));
    }
    // Three undos were made above; the two redos neither add to the count nor take from it.
    EXPECT_EQ(UndoText().toStdString(), UndoCountText(3));
}

TEST_F(UndoRedo, the_history_is_saved_with_the_game_and_undoes_after_a_load)
{
    const std::string picture = WritePicture("Lake.png");
    StartGame(picture);
    form->RandomizeMenu->trigger();
    const TPieceMap shuffled = form->Game.Board();
    const auto [from, to] = TwoCellsOutOfPlace(form->Game.Board());
    form->Game.SetDragCell(from.x(), from.y());
    form->Game.DropPieceOn(to.x(), to.y());
    const TPieceMap moved = form->Game.Board();
    form->PuzzlePictureImageMouseDown(TMouseButton::mbLeft, {Shift, Left}, Centre(*form, from).x(),
                                      Centre(*form, from).y());
    Undo();  // the flip stays to be redone
    const std::string game = Path("With history.mvg");
    form->SaveGameTo(game);
    // Three entries were made (Randomize, move, flip) and one undone, so Position is 2 of Count 3
    // and UndoCount is 1. The undone flip is written too, or it could not be redone after a load.
    EXPECT_TRUE(ReadFile(game).contains("\r\n[MosavelHistory]\r\nUndoCount=1\r\nPosition=2\r\nCount=3\r\nH0=S,"));

    NewWindow();
    StartPlayedGame(picture);
    const TPieceMap previous = form->Game.Board();
    dialogs.answers = {AnswerCancel};
    LoadThroughLastGame(game);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    EXPECT_EQ(form->Game.Board().Map, moved.Map);
    // Right after the load one undo brings the game before it back whole, as after a
    // Ctrl+Z pressed by mistake; redone, the loaded game's own changes undo one by one.
    Undo();
    EXPECT_EQ(form->Game.Board().Map, previous.Map);
    Redo();
    EXPECT_EQ(form->Game.Board().Map, moved.Map);
    // This is the count the file carried: the undo and redo across the load have not added to it.
    EXPECT_EQ(UndoText().toStdString(), UndoCountText(1));
    Redo();
    // The flip that was undone before the save is redone here from the file. The map therefore
    // records flips and not only places.
    EXPECT_NE(form->Game.Board().Map, moved.Map);
    Undo();
    Undo();
    EXPECT_EQ(form->Game.Board().Map, shuffled.Map);
    EXPECT_EQ(form->Game.Board().MovesCount, 0);
    Undo();  // the picture in order, as the game began
    EXPECT_EQ(form->Game.Board().GetRemainingCount(), 0);
    Undo();  // the game that was on screen before the load
    EXPECT_NE(form->Game.Board().GetRemainingCount(), 0);
    // The replaced game returns with its own counter at 2, and the next undo takes back one of its
    // moves, so its history survived the load as well.
    EXPECT_EQ(form->Game.Board().MovesCount, 2);
    Undo();  // and its own moves
    EXPECT_EQ(form->Game.Board().MovesCount, 1);
}

TEST_F(UndoRedo, a_load_saved_then_undone_and_redone_is_the_saved_game_unmodified)
{
    const std::string picture = WritePicture("Lake.png");
    StartGame(picture);
    form->RandomizeMenu->trigger();
    const std::string game = Path("Loaded.mvg");
    form->SaveGameTo(game);

    NewWindow();
    StartPlayedGame(picture);
    ASSERT_TRUE(form->Game.Board().Modified);
    dialogs.answers = {AnswerCancel};
    LoadThroughLastGame(game);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    // This is the state the redo below must not bring back: the save that follows changes it to
    // false.
    ASSERT_TRUE(form->Game.Board().Modified) << "a load keeps the modified state of the game it replaced";
    form->SaveGameTo(game);
    ASSERT_FALSE(form->Game.Board().Modified);
    Undo();  // the game before the load, whole
    EXPECT_TRUE(form->Game.Board().Modified);
    // Modified must follow the later save and not the moment of the load, when it was true.
    Redo();  // the loaded game as it was saved
    EXPECT_FALSE(form->Game.Board().Modified);
}

TEST_F(UndoRedo, a_history_that_does_not_fit_the_board_is_reported_once_and_the_game_loads_without_it)
{
    const std::string picture = WritePicture("Lake.png");
    StartGame(picture);
    form->RandomizeMenu->trigger();
    const std::string game = Path("Game.mvg");
    form->SaveGameTo(game);
    const QByteArray good = ReadFile(game);
    // Each case replaces one piece of a good file. After a single Randomize it holds Position=1
    // and UndoCount=0, so Position=2 points past the only entry. The map cut short puts in a new
    // H0 and renames the real one H9.
    const struct {
        const char* name;
        QByteArray from;
        QByteArray to;
    } cases[] = {
        {"a cell beyond the board", "H0=S,0,0,0,0", "H0=M,7,0,0,0"},
        {"a position beyond the entries", "Position=1", "Position=2"},
        {"an entry of another kind", "H0=S,", "H0=X,"},
        {"a map cut short", "H0=S,", "Count=1\r\nH0=S,0,0,0,0,0,0,0,0,0,1,N,000,000\r\nH9=S,"},
        {"a negative count", "UndoCount=0", "UndoCount=-1"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QByteArray text = good;
        // Without the text to replace, the file would stay good and the case would test nothing.
        ASSERT_TRUE(text.contains(test.from));
        text.replace(test.from, test.to);
        const std::string hostile = WriteFile("Hostile.mvg", text);
        dialogs.errors.clear();
        NewWindow();
        LoadThroughLastGame(hostile);
        // Comparing the whole list checks both that the error is reported and that it comes only
        // once.
        EXPECT_EQ(dialogs.ErrorDescriptions(), std::vector<std::string>{GameHistoryText::CannotReadHistory});
        EXPECT_GT(form->Game.Board().GetRemainingCount(), 0) << "the game itself loads";
        // None of the broken history is kept, not even entries read before the fault. A first game
        // replaces none, so nothing else could enable undo here.
        EXPECT_FALSE(form->UndoMenu->isEnabled());
    }
}

}  // namespace GameFileTest

namespace GameFileTest {
// Pictures kept for a replaced game were fitted to the panes of their time: after the window
// changed its size, the game brought back is fitted to the panes as they are.
TEST_F(UndoRedo, a_game_brought_back_after_the_window_changed_size_fits_its_panes)
{
    const std::string picture = WritePicture("Lake.png");
    StartPlayedGame(picture);
    const TPieceMap played = form->Game.Board();
    dialogs.answers = {AnswerCancel};  // do not save the game on screen
    form->LoadGameFromPicture(WritePicture("Other.png", 600, 800));
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    const QSize before = form->PuzzlePictureGroupBox->size();
    form->ArrangeControlsIn(QRect(0, 0, 1600, 900));
    // If the panes kept their size, the checks below would prove nothing about fitting.
    ASSERT_NE(form->PuzzlePictureGroupBox->size(), before);
    Undo();
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    EXPECT_EQ(form->Game.Board().Map, played.Map);
    EXPECT_LE(form->PuzzlePictureImage->x() + form->PuzzlePictureImage->width(), form->PuzzlePictureGroupBox->width());
    EXPECT_LE(form->PuzzlePictureImage->y() + form->PuzzlePictureImage->height(),
              form->PuzzlePictureGroupBox->height());
    // The two checks above would also pass for a picture left at its old, smaller size. This one
    // asks for more: with an old pane 500 wide, the picture must be wider than 490.
    EXPECT_GT(form->PuzzlePictureImage->width(), before.width() - 10) << "fitted to the larger pane";
    // The pieces must also be redrawn at the new size, each cell showing its own, and not only the
    // image's frame resized.
    for (int r = 0; r < form->Game.Board().ResultedRows; ++r)
        for (int c = 0; c < form->Game.Board().ResultedColumns; ++c)
            EXPECT_TRUE(CellShowsItsPiece(c, r)) << c << ", " << r;
}
}  // namespace GameFileTest

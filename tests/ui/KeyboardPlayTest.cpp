// Keyboard play: the cell cursor, picking up and dropping with Enter, the mirror and mark keys,
// Escape, the shortcuts beside the menu's, the cursor's drawing, and the accessible names.
#include "GameWindowFixture.h"

#include "core/math/Random.h"
#include "ui/game/GameTexts.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

#include <functional>
#include <map>
#include <vector>

using namespace GameWindowTest;

namespace {
// Plays the puzzle through the window's keys and checks the result in the board's data, the labels
// and the grabbed pixels. Shuffle gives a test the same 5 x 5 game on each run; MoveCursorTo and
// Press then walk the cell cursor and pick up, drop or mirror pieces, while CellHolding finds
// where a piece lies. Press calls the key handler directly, so it needs neither a shown window nor
// the focus. The tests about focus and key routing show the window and send real key events
// instead.
class KeyboardPlay : public GameWindow {
protected:
    // A 5 x 5 game: the picture has the shape of five pieces by five.
    void Shuffle(bool allowFlip = false)
    {
        // The order matters: the counts are read first, the piece size follows from them, and the
        // picture's size follows from the piece size.
        form->ColumnsCountComboBox->setCurrentText("5");
        form->RowsCountComboBox->setCurrentText("5");
        form->ReadGridCounts();
        form->ComputePieceSize();
        // Ten piece sizes each way keep the proportions of five by five: pieces of 60 x 50 would
        // give a 600 x 500 picture for a 300 x 250 board. A picture of another shape could change
        // the resulting number of columns, and the tests count on 5.
        LoadGradient(form->PieceWidth * 10, form->PieceHeight * 10);
        QCoreApplication::processEvents();  // the new images are named once they are in place
        form->AllowFlipCheckBox->setChecked(allowFlip);
        // Seeded just before the shuffle, so that the pieces lie the same way in each run.
        SeedRandom(5);
        form->RandomizeMenuClick();
    }

    void Press(int key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            form->KeyboardPlay->Key(key);
    }

    // Walks the cursor to the cell with the arrows alone.
    void MoveCursorTo(int column, int row)
    {
        // Column first, then row. The target must be a cell of the board: the cursor stops at the
        // edge, so a loop towards column 5 of a five-column board, or towards -1, would never end.
        while (form->KeyboardPlay->CursorColumn < column)
            Press(Qt::Key_Right);
        while (form->KeyboardPlay->CursorColumn > column)
            Press(Qt::Key_Left);
        while (form->KeyboardPlay->CursorRow < row)
            Press(Qt::Key_Down);
        while (form->KeyboardPlay->CursorRow > row)
            Press(Qt::Key_Up);
    }

    // Finds the cell where a piece lies now, the piece being named by its home column and row. The
    // result {-1, -1} means that no cell holds it, and must not be passed to MoveCursorTo.
    std::pair<int, int> CellHolding(int pieceColumn, int pieceRow) const
    {
        for (int r = 0; r < form->Game.Board().ResultedRows; ++r)
            for (int c = 0; c < form->Game.Board().ResultedColumns; ++c)
                if (form->Game.Board().Map[c][r].PieceColumn == pieceColumn && form->Game.Board().Map[c][r].PieceRow == pieceRow)
                    return {c, r};
        return {-1, -1};
    }
};

TEST_F(KeyboardPlay, arrows_move_the_cursor_within_the_board)
{
    Shuffle();
    // The steps build on one another: each starts where the last one left the cursor. Right x2
    // goes from (0, 0) to (2, 0), Down to (2, 1), and Right x9 is held at column 4, the last one,
    // so the next step starts from (4, 1).
    const struct {
        int key, times, column, row;
    } steps[] = {
        {Qt::Key_Left, 1, 0, 0},  {Qt::Key_Up, 3, 0, 0},    {Qt::Key_Right, 2, 2, 0}, {Qt::Key_Down, 1, 2, 1},
        {Qt::Key_Right, 9, 4, 1}, {Qt::Key_Down, 9, 4, 4}, {Qt::Key_Left, 1, 3, 4},
    };
    for (const auto& step : steps) {
        Press(step.key, step.times);
        EXPECT_EQ(form->KeyboardPlay->CursorColumn, step.column) << step.key << " x" << step.times;
        EXPECT_EQ(form->KeyboardPlay->CursorRow, step.row) << step.key << " x" << step.times;
    }
    EXPECT_EQ(form->PositionLabel->text().toStdString(), PositionText(3, 4));
    EXPECT_TRUE(form->KeyboardPlay->CellCursor->isVisibleTo(form.get()));
}

// Fills the cells row by row, fetching for each the piece that belongs there. A finished cell is
// not disturbed later, since it holds its own piece and CellHolding can't name it for another.
// Mirroring is allowed in this shuffle, yet neither H nor V is pressed: the drop alone must put
// the piece in place.
TEST_F(KeyboardPlay, from_randomize_to_solved_with_the_keys_alone)
{
    Shuffle(true);
    // The loops below run to a fixed 5, so another grid size must stop the test here.
    ASSERT_EQ(form->Game.Board().ResultedColumns, 5);
    ASSERT_EQ(form->Game.Board().ResultedRows, 5);
    int drops = 0;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            // A piece in place can't be picked up, so the carrying check below would fail on such
            // a cell. Skipping it also keeps drops equal to the moves really made.
            if (form->Game.Board().IsPieceInPlace(c, r))
                continue;
            const auto [fromColumn, fromRow] = CellHolding(c, r);
            MoveCursorTo(fromColumn, fromRow);
            // Picked up with Return and dropped with Enter, the keypad's key, so that both are
            // tried.
            Press(Qt::Key_Return);
            ASSERT_TRUE(form->KeyboardPlay->CarryingPiece);
            MoveCursorTo(c, r);
            Press(Qt::Key_Enter);
            ++drops;
            ASSERT_TRUE(form->Game.Board().IsPieceInPlace(c, r));
            ASSERT_FALSE(form->KeyboardPlay->CarryingPiece);
        }
    EXPECT_EQ(form->Game.Board().GetRemainingCount(), 0);
    // Only the drops count as moves; picking up and walking the cursor add nothing.
    EXPECT_EQ(form->Game.Board().MovesCount, drops);
    EXPECT_EQ(form->Game.Board().WrongMoves, 0);  // every piece was dropped on its own cell
    EXPECT_EQ(form->RemainingCountLabel->text().toStdString(), SolvedText);
    EXPECT_EQ(form->TipsLabel->text().toStdString(), StartTip);
    EXPECT_EQ(form->MovesCountLabel->text().toStdString(), MovesCountText(drops));
}

TEST_F(KeyboardPlay, a_drop_away_from_home_is_a_wrong_move_as_with_the_pointer)
{
    Shuffle();
    int c1, r1, c2, r2;
    FindOutOfPlace(c1, r1, c2, r2);
    // A copy, taken before the drop changes the map.
    const TMapCell carried = form->Game.Board().Map[c1][r1];
    MoveCursorTo(c1, r1);
    Press(Qt::Key_Return);
    MoveCursorTo(c2, r2);
    Press(Qt::Key_Return);
    EXPECT_EQ(form->Game.Board().MovesCount, 1);
    // The second cell is out of place itself, but may be the very home of the carried piece. If
    // the piece of (2, 1) is dropped on (2, 1), no wrong move is counted; on any other cell, one
    // is.
    EXPECT_EQ(form->Game.Board().WrongMoves, carried.PieceColumn == c2 && carried.PieceRow == r2 ? 0 : 1);
    EXPECT_EQ(form->Game.Board().Map[c2][r2].PieceColumn, carried.PieceColumn);
    EXPECT_EQ(form->Game.Board().Map[c2][r2].PieceRow, carried.PieceRow);
    EXPECT_TRUE(CellShowsItsPiece(c1, r1));
    EXPECT_TRUE(CellShowsItsPiece(c2, r2));
}

TEST_F(KeyboardPlay, enter_and_escape_follow_the_rules_of_a_drag)
{
    Shuffle();
    // One piece brought home first, so that there is a cell in place.
    int c1, r1, c2, r2;
    FindOutOfPlace(c1, r1, c2, r2);
    // Remembered under other names, because the second FindOutOfPlace below writes over c1 and r1.
    const int homeColumn = c1, homeRow = r1;
    const auto [fromColumn, fromRow] = CellHolding(homeColumn, homeRow);
    MoveCursorTo(fromColumn, fromRow);
    Press(Qt::Key_Return);
    MoveCursorTo(homeColumn, homeRow);
    Press(Qt::Key_Return);
    ASSERT_TRUE(form->Game.Board().IsPieceInPlace(homeColumn, homeRow));
    // Asked again, since the cell found first now holds its own piece and can't serve as one out
    // of place.
    FindOutOfPlace(c1, r1, c2, r2);
    // A copy of the whole board. Bringing the piece home has already counted a move, so the cases
    // compare with this state and not with zero.
    const TPieceMap before = form->Game.Board();
    // Each path is walked with Enter at every cell. In the third case the first Enter picks up the
    // piece of (c1, r1) and the second is refused by the cell in place, so the piece is still
    // carried at the end. A finalKey of 0 means no further key.
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> path;  // cursor cells, Enter pressed at each
        int finalKey;
        bool carrying;
    } cases[] = {
        {"a piece in place is not picked up", {{homeColumn, homeRow}}, 0, false},
        {"Enter on the carried piece's own cell puts it back", {{c1, r1}, {c1, r1}}, 0, false},
        {"a cell in place takes no piece", {{c1, r1}, {homeColumn, homeRow}}, 0, true},
        {"Escape drops nothing", {{c1, r1}}, Qt::Key_Escape, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        for (const auto& [c, r] : test.path) {
            MoveCursorTo(c, r);
            Press(Qt::Key_Return);
        }
        if (test.finalKey)
            Press(test.finalKey);
        EXPECT_EQ(form->KeyboardPlay->CarryingPiece, test.carrying);
        EXPECT_EQ(form->Game.Board().MovesCount, before.MovesCount);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                EXPECT_EQ(form->Game.Board().Map[c][r].PieceColumn, before.Map[c][r].PieceColumn);
        // Lets go of a piece that is still carried, as after the third case; otherwise the next
        // case's first Enter would drop it instead of picking one up.
        Press(Qt::Key_Escape);
    }
}

// Shuffle leaves mirroring unchecked here, and the keys must mirror all the same. H may change
// only the horizontal flag and V only the vertical one.
TEST_F(KeyboardPlay, h_and_v_mirror_the_piece_under_the_cursor_and_m_marks_its_cell)
{
    Shuffle();
    int c1, r1, c2, r2;
    FindOutOfPlace(c1, r1, c2, r2);
    MoveCursorTo(c1, r1);
    const TMapCell before = form->Game.Board().Map[c1][r1];
    Press(Qt::Key_H);
    EXPECT_NE(form->Game.Board().Map[c1][r1].FlipHoriz, before.FlipHoriz);
    EXPECT_EQ(form->Game.Board().Map[c1][r1].FlipVert, before.FlipVert);
    Press(Qt::Key_V);
    EXPECT_NE(form->Game.Board().Map[c1][r1].FlipVert, before.FlipVert);
    EXPECT_TRUE(CellShowsItsPiece(c1, r1));
    // Mirroring a carried piece keeps it carried.
    Press(Qt::Key_Return);
    Press(Qt::Key_H);
    EXPECT_TRUE(form->KeyboardPlay->CarryingPiece);
    EXPECT_EQ(form->Game.Board().DragColumn, c1);
    Press(Qt::Key_Escape);

    Press(Qt::Key_M);
    EXPECT_EQ(form->Game.Board().HighlightColumn, c1);
    EXPECT_EQ(form->Game.Board().HighlightRow, r1);
    EXPECT_EQ(FrameColorAt(BoardPixels(), BoardCell(c1, r1)), Red);
    // Mirroring, marking, and a pick-up ended by Escape are not moves.
    EXPECT_EQ(form->Game.Board().MovesCount, 0);
}

TEST_F(KeyboardPlay, cursor_is_drawn_in_its_own_colour_over_either_grid)
{
    Shuffle();
    Press(Qt::Key_Right);
    for (const bool light : {false, true}) {
        form->LightGridCheckBox->setChecked(light);
        const QImage shown = form->PuzzlePictureGroupBox->grab().toImage();
        // The group box is grabbed, not the picture, so the cell's corner is shifted by the
        // picture's place within the box.
        const QPoint cell = form->PuzzlePictureImage->pos() + BoardCell(1, 0).topLeft();
        // Two points on the cell's left side, 5 down from its top: the cursor's magenta lies 1
        // pixel in, and its white 3 pixels in.
        EXPECT_EQ(QColor(shown.pixel(cell + QPoint(1, 5))), QColor(255, 0, 255)) << light;
        EXPECT_EQ(QColor(shown.pixel(cell + QPoint(3, 5))), QColor(Qt::white)) << light;
        // The cell beside it shows its frame, untouched.
        const QPoint other = form->PuzzlePictureImage->pos() + BoardCell(3, 0).topLeft();
        EXPECT_NE(QColor(shown.pixel(other + QPoint(1, 5))), QColor(255, 0, 255)) << light;
    }
}

TEST_F(KeyboardPlay, the_carried_piece_shows_at_once_over_either_grid_and_goes_when_put_back)
{
    const QColor cyan(0, 255, 255);
    Shuffle();
    int c1, r1, c2, r2;
    FindOutOfPlace(c1, r1, c2, r2);
    MoveCursorTo(c1, r1);
    // The pixels as the player sees them (at the screen's scale), at logical points of the board.
    const auto shownAt = [&](QPoint cellCorner, QPoint offset) {
        const QImage shown = form->PuzzlePictureGroupBox->grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        const QPoint at = form->PuzzlePictureImage->pos() + cellCorner + offset;
        // QImage counts device pixels while the points are logical: at a ratio of 2, point (20,
        // 30) is read at pixel (40, 60).
        return QColor(shown.pixel(int(at.x() * ratio), int(at.y() * ratio)));
    };
    const QPoint carried = BoardCell(c1, r1).topLeft();
    const QPoint inside(6, form->PieceHeight / 2);  // within the mark's band, left side
    for (const bool light : {false, true}) {
        form->LightGridCheckBox->setChecked(light);
        // setChecked emits no clicked signal, so the click handler is called by hand.
        form->LightGridCheckBoxClick();
        Press(Qt::Key_Return);
        ASSERT_TRUE(form->KeyboardPlay->CarryingPiece);
        // Right after Enter the cursor is on the carried piece: both show, each its own colour.
        EXPECT_EQ(shownAt(carried, inside), cyan) << "light grid " << light;
        // The cursor's line is read 1 pixel in and the mark 6 pixels in, at the same height, so
        // neither may cover the other.
        EXPECT_EQ(shownAt(carried, QPoint(1, form->PieceHeight / 2)), QColor(255, 0, 255)) << "light grid " << light;
        // The cursor moves on; the mark stays with the piece.
        MoveCursorTo(c2, r2);
        EXPECT_EQ(shownAt(carried, inside), cyan) << "light grid " << light;
        EXPECT_NE(shownAt(BoardCell(c2, r2).topLeft(), inside), cyan) << "light grid " << light;
        // Enter on its own cell puts it back: the mark goes.
        MoveCursorTo(c1, r1);
        Press(Qt::Key_Return);
        EXPECT_FALSE(form->KeyboardPlay->CarryingPiece);
        EXPECT_NE(shownAt(carried, inside), cyan) << "light grid " << light;
    }
}

// Gathers the window's own actions, the menu titles and the items one level below them, then
// counts how often each shortcut occurs. A key used twice would be ambiguous in Qt and trigger
// neither action.
TEST_F(KeyboardPlay, no_key_of_the_menu_changes_meaning)
{
    std::map<QString, int> shortcuts;
    const QList<QAction*> own = form->actions();
    std::vector<QAction*> all(own.begin(), own.end());
    for (QAction* menu : form->MainMenu->actions()) {
        all.push_back(menu);
        if (menu->menu())
            for (QAction* item : menu->menu()->actions())
                all.push_back(item);
    }
    for (QAction* action : all)
        if (!action->shortcut().isEmpty())
            ++shortcuts[action->shortcut().toString()];
    for (const auto& [keys, count] : shortcuts)
        EXPECT_EQ(count, 1) << keys.toStdString();
    EXPECT_EQ(form->LoadPictureMenu->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(form->HideMeu->shortcut(), QKeySequence(Qt::Key_Space));
    // Guards the loop above, which would pass without checking anything if no shortcuts had been
    // gathered.
    EXPECT_GE(shortcuts.size(), 15u);
}

TEST_F(KeyboardPlay, keys_reach_the_board_only_while_a_picture_is_shown)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    form->ColumnsCountComboBox->setFocus();
    const int index = form->ColumnsCountComboBox->currentIndex();
    QTest::keyClick(form->ColumnsCountComboBox, Qt::Key_Down);
    EXPECT_EQ(form->ColumnsCountComboBox->currentIndex(), index + 1) << "no picture: the arrows are the controls'";

    Shuffle();
    // The keys are still sent to the combo box, so the cursor reaches (1, 1) only if the window
    // takes them before the control does.
    QTest::keyClick(form->ColumnsCountComboBox, Qt::Key_Right);
    QTest::keyClick(form->ColumnsCountComboBox, Qt::Key_Down);
    EXPECT_EQ(form->KeyboardPlay->CursorColumn, 1);
    EXPECT_EQ(form->KeyboardPlay->CursorRow, 1);
}

TEST_F(KeyboardPlay, the_board_takes_the_focus_after_a_load_and_a_shuffle_and_tab_keeps_the_panels_order)
{
    form->show();
    form->activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the checks and key presses
    // below depend on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QComboBox* columns = form->ColumnsCountComboBox;
    const QString chosen = columns->currentText();
    // The page keys and Home, End on whatever has the focus, as the player presses them.
    const auto pressBoardKeys = [] {
        // A combo box that still had the focus would change its choice on these keys. The focus is
        // looked up for each press, so a key that moved it would show too.
        for (const Qt::Key key : {Qt::Key_End, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_PageDown})
            QTest::keyClick(QApplication::focusWidget(), key);
    };
    // The order is needed: Randomize works on the picture just loaded, and the last step saves
    // that game before loading it back. The loads run in the background, so they are waited for
    // before the focus is checked.
    const struct {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"a picture load", [&] {
             form->LoadGameFromPictureInBackground(WritePicture("Lake.png", GradientPicture(640, 480)));
             WaitForLoads(*form);
         }},
        {"Randomize", [&] { form->RandomizeMenu->trigger(); }},
        {"a game load", [&] {
             const std::string game = folder.filePath("Lake.mvg").toStdString();
             form->SaveGameTo(game);
             form->LoadGameFromInBackground(game, "test", "Failed to load game.");
             WaitForLoads(*form);
         }},
    };
    for (const auto& step : steps) {
        // The focus goes back to a control before each step, so that the step itself has to move
        // it to the board.
        columns->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), columns);
        step.act();
        EXPECT_EQ(QApplication::focusWidget(), form->PuzzlePictureGroupBox) << step.name;
        pressBoardKeys();
        EXPECT_EQ(columns->currentText(), chosen) << step.name;
    }
    ASSERT_TRUE(dialogs.errors.empty());
    // From the board, Tab runs through the panel's controls in their order, and comes round.
    const QWidget* order[] = {columns, form->RowsCountComboBox, form->AllowFlipCheckBox, form->LightGridCheckBox,
                              columns};
    // The first Tab leaves the board for the column count. The last one goes from the light grid
    // box straight back there, so the board is not a stop on the round.
    for (const QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST_F(KeyboardPlay, pictures_and_texts_have_accessible_names_after_every_load)
{
    for (int load = 0; load < 2; ++load) {
        Shuffle();  // every load makes new images
        // The list is built anew in each round, because pointers to the images of the previous
        // load would be stale.
        for (QWidget* widget : std::initializer_list<QWidget*>{form->PuzzlePictureImage, form->OriginalPictureImage,
                                                               form->TipsLabel, form->MovesCountLabel,
                                                               form->WrongMovesLabel, form->RemainingCountLabel}) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(face, nullptr);
            EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << widget->objectName().toStdString();
            EXPECT_FALSE(face->text(QAccessible::Description).isEmpty()) << widget->objectName().toStdString();
        }
        // The label's name must be its current text, so that a screen reader speaks the count
        // itself; the board's picture has no text and needs a fixed name.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(form->MovesCountLabel)->text(QAccessible::Name),
                  form->MovesCountLabel->text());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(form->PuzzlePictureImage)->text(QAccessible::Name), "Board");
    }
}
}  // namespace

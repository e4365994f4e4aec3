// Pointer play through the eight handlers, as the real events call them.
#include "GameWindowFixture.h"

#include "core/math/Random.h"

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace GameWindowTest;

namespace {
// Held keys, held mouse buttons and the double click are all members of one TShiftState, so a
// single braced list such as {Ctrl, Middle} describes a whole press in the tables below.
constexpr TShiftKey Shift = TShiftKey::ssShift;
constexpr TShiftKey Alt = TShiftKey::ssAlt;
constexpr TShiftKey Ctrl = TShiftKey::ssCtrl;
constexpr TShiftKey Right = TShiftKey::ssRight;
constexpr TShiftKey Middle = TShiftKey::ssMiddle;
constexpr TShiftKey Double = TShiftKey::ssDouble;

// The cells whose pixels differ between two pictures of the board.
std::vector<std::pair<int, int>> ChangedCells(const QImage& before, const QImage& after, int pieceWidth,
                                               int pieceHeight)
{
    std::vector<std::pair<int, int>> cells;
    // The bounds are taken from the picture, not from a count of pieces, so a strip narrower than
    // a piece at the right or bottom edge is still compared. Rows run in the outer loop, which
    // fixes the order of the result: row by row, and by column within a row.
    for (int r = 0; r * pieceHeight < before.height(); ++r)
        for (int c = 0; c * pieceWidth < before.width(); ++c) {
            const QRect cell(c * pieceWidth, r * pieceHeight, pieceWidth, pieceHeight);
            if (before.copy(cell) != after.copy(cell))
                cells.emplace_back(c, r);
        }
    return cells;
}
}  // namespace

// Each test starts from a loaded and shuffled game with two cells out of place at hand: (c1, r1),
// the usual cell to press, and (c2, r2), the usual cell to drop on. The tests call the form's
// handlers directly or send events to its pictures, then read the board, the labels and the
// pixels.
class PointerPlay : public GameWindow {
protected:
    void SetUp() override
    {
        LoadGradient(600, 600);  // 7 x 6 pieces on the fixture's work area
        // The seed comes before the shuffle, so that the shuffle can draw from a fixed sequence
        // and a failure can be repeated.
        SeedRandom(424242);
        form->RandomizeMenuClick();
        FindOutOfPlace(c1, r1, c2, r2);
        // c2 starts at -1, and a column still negative would be used as an index into the map by
        // the tests. A fatal failure in SetUp keeps the test body from running.
        ASSERT_GE(c2, 0);
    }

    // A cell in place, made so by sending a piece home.
    void MakeCellInPlace(int& c, int& r)
    {
        int a, b, x, y;
        FindOutOfPlace(a, b, x, y);
        // The target is the home of whatever piece lies at (a, b), so one swap is enough. If the
        // piece at (0, 0) belongs at (3, 2), swapping those two cells puts it in place, and (3, 2)
        // is the cell handed back.
        c = form->Game.Board().Map[a][b].PieceColumn;
        r = form->Game.Board().Map[a][b].PieceRow;
        EditBoard(*form, [&](TPieceMap& board) { board.SwapPieces(a, b, c, r); });
        ASSERT_TRUE(form->Game.Board().IsPieceInPlace(c, r));
        // The swap may have moved a piece from or to the cells chosen in SetUp, so the pair is
        // chosen anew. A test has to call this helper before it presses (c1, r1) or copies that
        // cell, or it would work with the old pair.
        FindOutOfPlace(c1, r1, c2, r2);
    }

    // Asks the board's drag-over handler about the centre of a cell. The answer depends on the
    // drag cell, so the tests call PressOnBoard first. Because accept starts as false, a true
    // result must have been written by the handler.
    bool Accepts(int c, int r)
    {
        bool accept = false;
        const QPoint at = BoardCell(c, r).center();
        form->PuzzlePictureImageDragOver(form->PuzzlePictureImage, at.x(), at.y(), accept);
        return accept;
    }

    // Columns and rows counted from 0, with -1 meaning not chosen yet. SetUp fills them and
    // MakeCellInPlace replaces them.
    int c1 = -1, r1 = -1, c2 = -1, r2 = -1;
};

TEST_F(PointerPlay, a_drop_swaps_exactly_the_two_cells_and_counts_the_move)
{
    // Both cells are copied by value, since the drop rewrites these very entries of the map.
    const TMapCell dragged = form->Game.Board().Map[c1][r1];
    const TMapCell target = form->Game.Board().Map[c2][r2];
    // A deep copy keeps the pixels from before the press, whatever is drawn on the board
    // afterwards.
    const QImage before = BoardPixels().copy();
    PressOnBoard(c1, r1);
    EXPECT_EQ(form->PointerPlay->DragsBegun(), 1);
    EXPECT_EQ(form->Game.Board().DragColumn, c1);
    EXPECT_EQ(form->Game.Board().DragRow, r1);
    ASSERT_TRUE(Accepts(c2, r2));
    DropOnBoard(c2, r2);

    EXPECT_EQ(form->Game.Board().Map[c2][r2], dragged);
    EXPECT_EQ(form->Game.Board().Map[c1][r1], target);
    const auto changed = ChangedCells(before, BoardPixels(), form->PieceWidth, form->PieceHeight);
    std::vector<std::pair<int, int>> expected{{c1, r1}, {c2, r2}};
    // This matches the row by row order of ChangedCells. The default order of pairs compares
    // columns first: it would put (2, 1) before (5, 0), while ChangedCells lists (5, 0) first.
    std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return std::tie(a.second, a.first) < std::tie(b.second, b.first); });
    // Equality of the whole lists also proves that no third cell changed its look.
    EXPECT_EQ(changed, expected);
    EXPECT_TRUE(CellShowsItsPiece(c1, r1));
    EXPECT_TRUE(CellShowsItsPiece(c2, r2));
    EXPECT_EQ(form->Game.Board().MovesCount, 1);
    EXPECT_EQ(form->MovesCountLabel->text(), "You have made 1 moves.");
    // Whether this drop is wrong depends on where the shuffle left the pieces, so the expected
    // count is worked out from the board after the drop instead of being fixed.
    const bool wrong = !form->Game.Board().IsPieceInPlace(c2, r2);
    EXPECT_EQ(form->Game.Board().WrongMoves, wrong ? 1 : 0);
    EXPECT_EQ(form->WrongMovesLabel->text(), wrong ? "You have made 1 wrong moves." : "You have made 0 wrong moves.");
}

TEST_F(PointerPlay, one_right_and_one_wrong_drop_read_two_moves_and_one_wrong_move)
{
    // Right: the piece that belongs in cell 2 is dropped there.
    const int home = form->Game.Board().Map[c1][r1].PieceColumn, homeRow = form->Game.Board().Map[c1][r1].PieceRow;
    PressOnBoard(c1, r1);
    DropOnBoard(home, homeRow);
    EXPECT_TRUE(form->Game.Board().IsPieceInPlace(home, homeRow));
    EXPECT_EQ(FrameColorAt(BoardPixels(), BoardCell(home, homeRow)), Yellow);
    EXPECT_EQ(form->Game.Board().WrongMoves, 0);
    // Wrong: a piece dropped where it does not belong.
    int a, b, x, y;
    // The first drop moved two pieces, so the pair from SetUp can no longer be relied on to be out
    // of place.
    FindOutOfPlace(a, b, x, y);
    while (form->Game.Board().Map[a][b].PieceColumn == x && form->Game.Board().Map[a][b].PieceRow == y) {
        EditBoard(*form, [&](TPieceMap& board) { board.SwapPieces(x, y, a, b); });  // the other way round
        std::swap(a, x);
        std::swap(b, y);
    }
    PressOnBoard(a, b);
    DropOnBoard(x, y);
    // The move counter takes in both drops, the right one and the wrong one, while the wrong
    // counter takes in the second alone.
    EXPECT_EQ(form->MovesCountLabel->text(), "You have made 2 moves.");
    EXPECT_EQ(form->WrongMovesLabel->text(), "You have made 1 wrong moves.");
    EXPECT_EQ(form->RemainingCountLabel->text(),
              QString("There are %1 pieces remaining to be placed correctly.").arg(form->Game.Board().GetRemainingCount()));
}

TEST_F(PointerPlay, drop_targets_refuse_the_drag_cell_and_cells_in_place)
{
    int cIn, rIn;
    // This goes before the press because it renews (c1, r1), which is then the cell the drag
    // starts from.
    MakeCellInPlace(cIn, rIn);
    PressOnBoard(c1, r1);
    EXPECT_FALSE(Accepts(c1, r1));
    EXPECT_FALSE(Accepts(cIn, rIn));
    EXPECT_TRUE(Accepts(c2, r2));
    // Starting from true means the refusal has to be written by the handler. The second call below
    // then starts from the false left here, so its acceptance has to be written as well.
    bool accept = true;
    const QPoint atHome = OriginalCell(cIn, rIn).center();
    form->OriginalPictureImageDragOver(form->PuzzlePictureImage, atHome.x(), atHome.y(), accept);
    EXPECT_FALSE(accept);
    const QPoint atOther = OriginalCell(c2, r2).center();
    form->OriginalPictureImageDragOver(form->PuzzlePictureImage, atOther.x(), atOther.y(), accept);
    EXPECT_TRUE(accept);
}

TEST_F(PointerPlay, a_drop_on_the_original_picture_swaps_with_the_matching_board_cell)
{
    // The copy is taken before the drop, to be found again on the board at the cell whose number
    // was hit on the original picture.
    const TMapCell dragged = form->Game.Board().Map[c1][r1];
    PressOnBoard(c1, r1);
    const QPoint at = OriginalCell(c2, r2).center();
    form->OriginalPictureImageDragDrop(form->OriginalPictureImage, at.x(), at.y());
    EXPECT_EQ(form->Game.Board().Map[c2][r2], dragged);
    EXPECT_EQ(form->Game.Board().MovesCount, 1);
    // The last pixel of the original picture still names the last cell.
    const int last = OriginalPixels().width() - 1;
    EXPECT_EQ(form->GetOriginalColumn(last), form->Game.Board().ResultedColumns - 1);
    // A point 50 pixels beyond the right edge is held to the last column too, so a pointer outside
    // the picture cannot yield a column the board does not have.
    EXPECT_EQ(form->GetOriginalColumn(last + 50), form->Game.Board().ResultedColumns - 1);
}

TEST_F(PointerPlay, left_press_flips_with_ctrl_or_shift_alone_and_does_nothing_else_with_other_keys)
{
    // Each row gives what is held besides the left button, then whether the press toggles either
    // flip and whether it starts a drag. The flips are changes, not final states.
    const struct {
        const char* name;
        TShiftState keys;
        bool flipHoriz, flipVert, drag;
    } cases[] = {
        {"no key", {}, false, false, true},
        {"ctrl", {Ctrl}, true, false, false},
        {"shift", {Shift}, false, true, false},
        {"ctrl and shift", {Ctrl, Shift}, false, false, false},
        {"alt", {Alt}, false, false, false},
        {"ctrl and alt", {Ctrl, Alt}, false, false, false},
        {"right button too", {Right}, false, false, false},
        {"ctrl with the middle button", {Ctrl, Middle}, false, false, false},
        {"double click", {Double}, false, false, false},
        {"ctrl double click", {Ctrl, Double}, false, false, false},
    };
    for (const auto& c : cases) {
        // The cases run on one board without a reset, so a flip made by one case is still there in
        // the next. What is compared is therefore read afresh in every pass.
        const TMapCell before = form->Game.Board().Map[c1][r1];
        const QImage pixels = BoardPixels().copy();
        const int drags = form->PointerPlay->DragsBegun();
        const int moves = form->Game.Board().MovesCount;
        const bool modified = form->Game.Board().Modified;
        PressOnBoard(c1, r1, c.keys);
        const TMapCell& after = form->Game.Board().Map[c1][r1];
        // The inequality of two booleans works as a toggle: a piece already flipped and pressed
        // with Ctrl gives true != true, so it must end up unflipped, and with no flip expected the
        // old value must remain.
        EXPECT_EQ(after.FlipHoriz, before.FlipHoriz != c.flipHoriz) << c.name;
        EXPECT_EQ(after.FlipVert, before.FlipVert != c.flipVert) << c.name;
        EXPECT_EQ(form->PointerPlay->DragsBegun() - drags, c.drag ? 1 : 0) << c.name;
        // No drop follows the drag begun by the first case, so the later cases also check that a
        // press which starts no drag leaves no earlier drag cell behind.
        EXPECT_EQ(form->Game.Board().DragColumn, c.drag ? c1 : -1) << c.name;
        EXPECT_TRUE(CellShowsItsPiece(c1, r1)) << c.name;
        EXPECT_EQ(form->Game.Board().MovesCount, moves) << c.name;
        // A flip is not counted as a move and does not mark the game as modified.
        EXPECT_EQ(form->Game.Board().Modified, modified) << c.name;
        const auto changed = ChangedCells(pixels, BoardPixels(), form->PieceWidth, form->PieceHeight);
        // The gradient gives a piece different pixels once it is mirrored, so a flip shows up as
        // exactly one changed cell and any other press as none.
        EXPECT_EQ(changed.size(), c.flipHoriz || c.flipVert ? 1u : 0u) << c.name;
    }
    // A second Ctrl press flips the piece back.
    const TMapCell before = form->Game.Board().Map[c1][r1];
    PressOnBoard(c1, r1, {Ctrl});
    PressOnBoard(c1, r1, {Ctrl});
    EXPECT_EQ(form->Game.Board().Map[c1][r1], before);
}

// Being in place locks a piece against flips as well as drags: the same keys that act on (c1, r1)
// in the test above must leave this cell alone.
TEST_F(PointerPlay, a_left_press_on_a_cell_in_place_does_nothing_whatever_keys_are_held)
{
    int cIn, rIn;
    MakeCellInPlace(cIn, rIn);
    for (const TShiftState keys : {TShiftState{}, TShiftState{Ctrl}, TShiftState{Shift}}) {
        const TMapCell before = form->Game.Board().Map[cIn][rIn];
        const int drags = form->PointerPlay->DragsBegun();
        PressOnBoard(cIn, rIn, keys);
        EXPECT_EQ(form->Game.Board().Map[cIn][rIn], before);
        EXPECT_EQ(form->PointerPlay->DragsBegun(), drags);
    }
}

TEST_F(PointerPlay, right_press_marks_the_cell_red_on_both_pictures_and_unmarks_the_last)
{
    const QPoint at2 = BoardCell(c2, r2).center();
    form->PuzzlePictureImageMouseDown(TMouseButton::mbRight, {Right}, at2.x(), at2.y());
    EXPECT_EQ(FrameColorAt(BoardPixels(), BoardCell(c2, r2)), Red);
    EXPECT_EQ(FrameColorAt(OriginalPixels(), OriginalCell(c2, r2)), Red);
    const QPoint at1 = OriginalCell(c1, r1).center();
    // The second mark is made on the other picture on purpose: there is one mark for both, so it
    // must take the red frame off (c2, r2) on the board and on the original alike.
    form->OriginalPictureImageMouseDown(TMouseButton::mbRight, {Right}, at1.x(), at1.y());
    EXPECT_EQ(FrameColorAt(BoardPixels(), BoardCell(c1, r1)), Red);
    EXPECT_EQ(FrameColorAt(OriginalPixels(), OriginalCell(c1, r1)), Red);
    EXPECT_EQ(FrameColorAt(BoardPixels(), BoardCell(c2, r2)), Black);
    EXPECT_EQ(FrameColorAt(OriginalPixels(), OriginalCell(c2, r2)), Black);
    EXPECT_EQ(form->Game.Board().HighlightColumn, c1);
    EXPECT_EQ(form->Game.Board().HighlightRow, r1);
    // The middle button and a left press on the original picture do nothing.
    const QImage pixels = BoardPixels().copy();
    form->PuzzlePictureImageMouseDown(TMouseButton::mbMiddle, {Middle}, at2.x(), at2.y());
    form->OriginalPictureImageMouseDown(TMouseButton::mbLeft, {TShiftKey::ssLeft}, at1.x(), at1.y());
    EXPECT_EQ(BoardPixels(), pixels);
    // The count covers the whole test, so it also shows that neither right press began a drag.
    EXPECT_EQ(form->PointerPlay->DragsBegun(), 0);
}

TEST_F(PointerPlay, moving_shows_the_position_and_with_ctrl_and_alt_the_piece_hint)
{
    // The test works on cell (2, 4), which needs at least five rows, since they are counted from
    // 0.
    ASSERT_GT(form->Game.Board().ResultedRows, 4);
    const TMapCell kept = form->Game.Board().Map[2][4];
    // A made-up piece with known values makes the hint predictable: piece column 1 and row 6 read
    // as "Column 2; Row 7", because shown numbers start at 1, and the two flags read as YES and
    // NO.
    EditBoard(*form, [](TPieceMap& board) { board.Map[2][4] = {1, 6, true, false}; });
    const QPoint at = BoardCell(2, 4).center();
    form->PuzzlePictureImageMouseMove({}, at.x(), at.y());
    EXPECT_EQ(form->PositionLabel->text(), "Column 3. Row 5.");
    EXPECT_EQ(form->PointerPlay->Hint(), "");
    EXPECT_EQ(form->PuzzlePictureImage->cursor().shape(), Qt::PointingHandCursor);
    form->PuzzlePictureImageMouseMove({Ctrl, Alt}, at.x(), at.y());
    EXPECT_EQ(form->PointerPlay->Hint(), "Column 2; Row 7; Flip horiz YES; Flip vert NO");
    // The hint needs Ctrl and Alt with nothing else held. The first pass also shows that a hint
    // already on show is cleared as soon as the keys no longer match.
    for (const TShiftState keys : {TShiftState{Ctrl}, TShiftState{Ctrl, Alt, TShiftKey::ssLeft}, TShiftState{Ctrl, Alt, Shift}}) {
        form->PuzzlePictureImageMouseMove(keys, at.x(), at.y());
        EXPECT_EQ(form->PointerPlay->Hint(), "");
    }
    // The real piece goes back before MakeCellInPlace, which looks up the home of a piece and
    // swaps by it, and so needs a board with its true pieces.
    EditBoard(*form, [&](TPieceMap& board) { board.Map[2][4] = kept; });

    int cIn, rIn;
    MakeCellInPlace(cIn, rIn);
    const QPoint atHome = BoardCell(cIn, rIn).center();
    // A piece in place still gives its hint, and there the piece's numbers are those of the cell
    // itself. Only the cursor differs: an arrow, as this piece cannot be dragged.
    form->PuzzlePictureImageMouseMove({Ctrl, Alt}, atHome.x(), atHome.y());
    EXPECT_EQ(form->PointerPlay->Hint(), QString("Column %1; Row %2; Flip horiz %3; Flip vert %4")
                                      .arg(cIn + 1)
                                      .arg(rIn + 1)
                                      .arg(form->Game.Board().Map[cIn][rIn].FlipHoriz ? "YES" : "NO")
                                      .arg(form->Game.Board().Map[cIn][rIn].FlipVert ? "YES" : "NO"));
    EXPECT_EQ(form->PuzzlePictureImage->cursor().shape(), Qt::ArrowCursor);

    const QPoint onOriginal = OriginalCell(3, 0).center();
    form->OriginalPictureImageMouseMove({}, onOriginal.x(), onOriginal.y());
    EXPECT_EQ(form->PositionLabel->text(), "Column 4. Row 1.");
}

TEST_F(PointerPlay, real_mouse_events_reach_the_handlers)
{
    const QPoint at = BoardCell(c1, r1).center();
    // With Ctrl held the press flips instead of starting a drag, so the move sent afterwards is a
    // plain one with no drag under way.
    QMouseEvent press(QEvent::MouseButtonPress, at, form->PuzzlePictureImage->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::ControlModifier);
    const bool flipped = form->Game.Board().Map[c1][r1].FlipHoriz;
    // sendEvent delivers the event before it returns, so the board can be checked on the next line
    // without running an event loop.
    QApplication::sendEvent(form->PuzzlePictureImage, &press);
    EXPECT_NE(form->Game.Board().Map[c1][r1].FlipHoriz, flipped);

    const QPoint to = BoardCell(c2, r2).center();
    QMouseEvent move(QEvent::MouseMove, to, form->PuzzlePictureImage->mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(form->PuzzlePictureImage, &move);
    EXPECT_EQ(form->PositionLabel->text(), QString("Column %1. Row %2.").arg(c2 + 1).arg(r2 + 1));
}

namespace {
// A pointer event as the pressed picture gets it while its button is held (the pointer's grab):
// at a point of the window, in the picture's own coordinates.
void SendToPicture(QWidget* picture, QEvent::Type type, QPoint inWindow, Qt::MouseButton button,
                   Qt::MouseButtons buttons)
{
    // Going through global coordinates allows points outside the picture: a pointer 10 pixels to
    // the left of it arrives with a local x of -10, as it does during a grab.
    const QPoint global = picture->window()->mapToGlobal(inWindow);
    const QPointF local = picture->mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(picture, &event);
}
}  // namespace

// The drag with the pointer itself: a press, moves and a release on the window, as the player
// makes them. The drop rules are those of the handlers: a cell that is not the drag cell and
// not in place takes the piece, the original picture's cell is the board's, anywhere else
// nothing happens.
TEST_F(PointerPlay, a_drag_with_the_pointer_drops_where_it_is_let_go_by_the_rules_of_the_drop)
{
    // The window has to be on show, because the test looks for a visible drag picture and maps
    // points between the pictures and the window.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    int cIn, rIn;
    MakeCellInPlace(cIn, rIn);
    const TMapCell dragged = form->Game.Board().Map[c1][r1];
    // The release points are functions, so they are worked out inside the loop from the layout of
    // that moment. The fields accepted and moves differ only for Escape: the place would take the
    // piece, yet the cancelled drag must not move it.
    const struct {
        const char* name;
        std::function<QPoint()> releaseAt;  // in the window's coordinates
        bool accepted;                      // the place takes the piece: the drag cursor shows it
        bool escape;
        bool moves;
    } cases[] = {
        {"onto another cell out of place",
         [&] { return form->PuzzlePictureImage->mapTo(form.get(), BoardCell(c2, r2).center()); }, true, false, true},
        {"onto the original picture's cell of another",
         [&] { return form->OriginalPictureImage->mapTo(form.get(), OriginalCell(c2, r2).center()); }, true, false,
         true},
        {"back onto its own cell",
         [&] { return form->PuzzlePictureImage->mapTo(form.get(), BoardCell(c1, r1).center()); }, false, false, false},
        {"onto a cell in place",
         [&] { return form->PuzzlePictureImage->mapTo(form.get(), BoardCell(cIn, rIn).center()); }, false, false,
         false},
        {"outside both pictures", [&] { return form->MainPanel->mapTo(form.get(), QPoint(5, 5)); }, false, false,
         false},
        {"after Escape", [&] { return form->PuzzlePictureImage->mapTo(form.get(), BoardCell(c2, r2).center()); },
         true, true, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A copy of the whole map, compared at the end of the pass, catches a change in any cell
        // and not just in the two involved.
        const TMapCells before = form->Game.Board().Map;
        const int moves = form->Game.Board().MovesCount;
        const QPoint from = BoardCell(c1, r1).center();
        TBitmapImage* pressed = form->PuzzlePictureImage;
        const QPoint start = pressed->mapTo(form.get(), from);
        SendToPicture(pressed, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        ASSERT_TRUE(form->PointerPlay->Dragging());
        const QWidget* picture = nullptr;
        for (const QWidget* shown : form->findChildren<QWidget*>("DragPicture"))
            if (shown->isVisible())
                picture = shown;  // one of an earlier drag may wait for its deletion
        ASSERT_NE(picture, nullptr);
        const QPoint to = test.releaseAt();
        // The way there, in steps; the piece's picture follows the pointer.
        for (int step = 1; step <= 4; ++step) {
            // The fourth step lands exactly on the release point: for a way of 100 pixels the
            // steps are at 25, 50, 75 and 100. The cursor checked after the loop is thus the one
            // for the final place.
            const QPoint at = start + (to - start) * step / 4;
            // A move changes no button, so the button is given as none, while the set of held
            // buttons still has the left one.
            SendToPicture(pressed, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            EXPECT_TRUE(picture->geometry().contains(at)) << "step " << step;
        }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(),
                  test.accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        if (test.escape)
            QTest::keyClick(form.get(), Qt::Key_Escape);
        // The release is sent after Escape too, as the player still has the button down when
        // pressing the key. It must then drop nothing.
        SendToPicture(pressed, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(form->PointerPlay->Dragging());
        // An override cursor applies to the whole application, so one left behind would outlast
        // the drag and show over every window.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        if (test.moves) {
            EXPECT_EQ(form->Game.Board().MovesCount, moves + 1);
            EXPECT_EQ(form->Game.Board().Map[c2][r2], dragged);
            // Undoing puts the piece back, so that every case starts from the same board and the
            // copy in dragged stays right for the next one. The wait lets the form finish before
            // the map is compared.
            form->UndoMenuClick();
            WaitForLoads(*form);
        } else {
            EXPECT_EQ(form->Game.Board().MovesCount, moves);
        }
        EXPECT_EQ(form->Game.Board().Map, before);
    }
}

TEST_F(PointerPlay, the_dragged_piece_shows_as_it_shows_on_the_board)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QPoint from = form->PuzzlePictureImage->mapTo(form.get(), BoardCell(c1, r1).center());
    SendToPicture(form->PuzzlePictureImage, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    QWidget* picture = form->findChild<QWidget*>("DragPicture");
    ASSERT_NE(picture, nullptr);
    // Drawn over white, at 80 %: every pixel lies between the piece's and white.
    QImage drawn(picture->size() * picture->devicePixelRatioF(), QImage::Format_RGB32);
    // The image is sized in device pixels. Without the matching ratio the picture would be painted
    // at its logical size and, at a ratio of 2, fill only a quarter of it.
    drawn.setDevicePixelRatio(picture->devicePixelRatioF());
    drawn.fill(Qt::white);
    // Passing DrawChildren alone leaves out the window background that render draws by default,
    // which could cover the white the blending is measured against.
    picture->render(&drawn, {}, {}, QWidget::DrawChildren);
    const QImage piece = PiecePixels(BoardPixels(), form->PuzzlePictureImage->DeviceRect(BoardCell(c1, r1)));
    // No side larger than 96 pixels: a larger piece shows scaled down, its shape kept.
    const int longest = std::max(form->PieceWidth, form->PieceHeight);
    // A longer side of 120 pixels must show as 96, while one of 80 stays at 80, since small pieces
    // are not scaled up.
    EXPECT_EQ(std::max(picture->width(), picture->height()), std::min(longest, 96));
    // Sides are whole pixels, so scaling rounds them and the proportions can be compared only
    // roughly.
    EXPECT_NEAR(double(picture->width()) / picture->height(), double(form->PieceWidth) / form->PieceHeight, 0.05);
    // The centre of a gradient's piece is the same colour at any scale.
    const QColor shown = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
    const QColor own = piece.pixelColor(piece.width() / 2, piece.height() / 2);
    // At 80 % over white a channel becomes 0.8 of its own value plus 51: an own value of 100 must
    // show as about 131. The margin of 4 leaves room for scaling and rounding.
    EXPECT_NEAR(shown.red(), own.red() * 0.8 + 255 * 0.2, 4);
    EXPECT_NEAR(shown.green(), own.green() * 0.8 + 255 * 0.2, 4);
    EXPECT_NEAR(shown.blue(), own.blue() * 0.8 + 255 * 0.2, 4);
    // Letting go at the starting point ends the drag on its own cell, where nothing is moved, so
    // the form is not destroyed in the middle of a drag.
    SendToPicture(form->PuzzlePictureImage, QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
}

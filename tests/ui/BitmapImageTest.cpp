/*
 * Checks the image control by drawing into its bitmap and comparing the pixels read back with
 * colours worked out separately. Numbered source images tell where a copied pixel came from, and a
 * sentinel background shows what a drawing call left alone. The tests of repainting and input need
 * a shown window: they let the first paints pass before they measure, or send events to the
 * control directly. One further test covers the focus helper and the trace it leaves in the shared
 * error object, which is reset around each use.
 */
#include "core/error/Err.h"
#include "ui/controls/BitmapImage.h"
#include "ui/controls/MyFocusControl.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Its blue is 48 where numbered pixels have 200, so background and copied pixels cannot be
// confused.
constexpr QRgb Sentinel = 0xFF102030;

// Every pixel a colour of its own, so that a read-back names the source pixel it came from.
QRgb Numbered(int x, int y)
{
    // qRgb keeps eight bits of each part, so colours are unique only for coordinates below 256.
    // The 300-pixel-wide image further down serves a test that compares regions, not colours.
    return qRgb(x, y, 200);
}

QImage NumberedImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, Numbered(x, y));
    return image;
}

// Sizes the bitmap before filling it, and leaves the given colour set as the brush: a test that
// fills again in another colour must set the brush first.
TBitmapImage& Filled(TBitmapImage& image, int width, int height, QRgb color)
{
    image.SetBounds(0, 0, width, height);
    image.SetBrushColor(QColor(color));
    image.FillRect({0, 0, width, height});
    return image;
}

// Records the regions it is asked to paint.
class RecordingImage : public TBitmapImage {
public:
    // Grows by union over all paints, so a test empties it before the step it measures.
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Only the region is noted; the base class still paints as usual.
        painted += event->region();
        TBitmapImage::paintEvent(event);
    }
};
}  // namespace

TEST(BitmapImage, a_mirrored_piece_covers_exactly_the_cells_own_pixels)
{
    constexpr int PieceWidth = 7, PieceHeight = 5;
    const QImage backup = NumberedImage(4 * PieceWidth, 3 * PieceHeight);
    const int x = 2, y = 1;  // piece
    const int c = 1, r = 2;  // cell
    // Piece 2, 1 comes from columns 14 to 20 and rows 5 to 9. Cell 1, 2 covers columns 7 to 13 and
    // rows 10 to 14, so L, T, R, B are 7, 10, 14, 15.
    const int L = c * PieceWidth, T = r * PieceHeight, R = L + PieceWidth, B = T + PieceHeight;
    const struct {
        const char* name;
        TRect destination;
        bool flipHoriz, flipVert;
    } cases[] = {
        {"upright", {L, T, R, B}, false, false},
        {"mirrored left to right", {R - 1, T, L - 1, B}, true, false},
        {"mirrored top to bottom", {L, B - 1, R, T - 1}, false, true},
        {"half a turn", {R - 1, B - 1, L - 1, T - 1}, true, true},
    };
    for (const auto& k : cases) {
        TBitmapImage board;
        Filled(board, 4 * PieceWidth, 3 * PieceHeight, Sentinel);
        board.CopyRect(k.destination, backup,
                       {x * PieceWidth, y * PieceHeight, (x + 1) * PieceWidth, (y + 1) * PieceHeight});
        const QImage& shown = board.Picture();
        // The whole board is walked, not just the cell, so a copy that is off by one also fails on
        // the sentinel pixel it overwrote.
        for (int py = 0; py < shown.height(); ++py)
            for (int px = 0; px < shown.width(); ++px) {
                const bool inCell = px >= L && px < R && py >= T && py < B;
                QRgb expected = Sentinel;
                if (inCell) {
                    // Mirrored, the cell's first column 7 gives i = 6 and shows source column 20,
                    // while its last column 13 gives i = 0 and shows column 14.
                    const int i = k.flipHoriz ? PieceWidth - 1 - (px - L) : px - L;
                    const int j = k.flipVert ? PieceHeight - 1 - (py - T) : py - T;
                    expected = Numbered(x * PieceWidth + i, y * PieceHeight + j);
                }
                ASSERT_EQ(shown.pixel(px, py), expected) << k.name << " at " << px << "," << py;
            }
    }
}

TEST(BitmapImage, stretching_copy_scales_by_nearest_pixel_and_may_copy_from_itself)
{
    TBitmapImage image;
    Filled(image, 8, 4, Sentinel);
    image.CopyRect({0, 0, 2, 2}, NumberedImage(2, 2), {0, 0, 2, 2});
    // Source and target are the same bitmap but do not overlap. Each source pixel becomes a 2 x 2
    // block: columns 4 and 5 show source column 0, columns 6 and 7 show column 1.
    image.CopyRect({4, 0, 8, 4}, image, {0, 0, 2, 2});  // doubled
    const QImage& shown = image.Picture();
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            EXPECT_EQ(shown.pixel(x, y), Numbered((x - 4) / 2, y / 2)) << x << "," << y;
    // Column 3 lies between the small copy and the doubled one, and neither may touch it.
    EXPECT_EQ(shown.pixel(3, 0), Sentinel);
}

TEST(BitmapImage, fill_leaves_right_and_bottom_edges_and_a_frame_lies_on_the_cells_outer_pixels)
{
    // In the three small sizes every pixel of the cell is on its edge, so no blue may remain; the
    // 6 x 4 cell keeps a blue inside of 4 x 2.
    const struct {
        int w, h;
    } cells[] = {{6, 4}, {1, 3}, {3, 1}, {2, 2}};
    for (const auto& cell : cells) {
        TBitmapImage image;
        Filled(image, 3 * cell.w, 3 * cell.h, Sentinel);
        image.SetBrushColor(Qt::blue);
        image.FillRect({cell.w, cell.h, 2 * cell.w, 2 * cell.h});
        image.SetPenColor(Qt::yellow);
        const int x0 = cell.w, y0 = cell.h;
        // The frame comes after the fill because it paints over the fill's outer pixels. The first
        // point is repeated to close the line: the last point is left out, so without it the left
        // edge would not be drawn.
        image.Polyline({{x0, y0}, {x0 + cell.w - 1, y0}, {x0 + cell.w - 1, y0 + cell.h - 1}, {x0, y0 + cell.h - 1},
                        {x0, y0}});
        const QImage& shown = image.Picture();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const bool inCell = x >= x0 && x < x0 + cell.w && y >= y0 && y < y0 + cell.h;
                const bool onEdge =
                    inCell && (x == x0 || x == x0 + cell.w - 1 || y == y0 || y == y0 + cell.h - 1);
                const QRgb expected = onEdge ? qRgb(255, 255, 0) : inCell ? qRgb(0, 0, 255) : Sentinel;
                ASSERT_EQ(shown.pixel(x, y), expected) << cell.w << "x" << cell.h << " at " << x << "," << y;
            }
    }
}

TEST(BitmapImage, polyline_leaves_out_its_last_point)
{
    TBitmapImage image;
    Filled(image, 10, 10, Sentinel);
    image.SetPenColor(Qt::red);
    image.Polyline({{1, 1}, {5, 1}, {5, 6}});
    EXPECT_EQ(image.Picture().pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(image.Picture().pixel(5, 1), qRgb(255, 0, 0));
    // The last pixel before the end point 5, 6 is still drawn, so the line stops exactly one
    // short.
    EXPECT_EQ(image.Picture().pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.Picture().pixel(5, 6), Sentinel);
}

TEST(BitmapImage, the_bitmap_follows_the_size_at_once_even_while_hidden)
{
    QWidget parent;
    TBitmapImage image(&parent);
    image.hide();
    Filled(image, 4, 3, Sentinel);
    // Width grows from 4 to 6 while height shrinks from 3 to 2. Pixel 3, 1 lies in the part both
    // sizes share and keeps its colour; column 5 is new and must be white.
    image.SetBounds(5, 20, 6, 2);
    EXPECT_EQ(image.geometry(), QRect(5, 20, 6, 2));
    EXPECT_EQ(image.Picture().size(), QSize(6, 2));
    EXPECT_EQ(image.Picture().pixel(3, 1), Sentinel);
    EXPECT_EQ(image.Picture().pixel(5, 1), qRgb(255, 255, 255));
    // Qt holds back the resize event of a hidden widget until it is shown, so the bitmap's size
    // cannot depend on that event alone.
    image.resize(9, 9);
    EXPECT_EQ(image.Picture().size(), QSize(9, 9));
}

TEST(BitmapImage, a_move_repaints_the_two_cells_only)
{
    RecordingImage board;
    Filled(board, 300, 200, Sentinel);
    board.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    // Lets the paints caused by showing the window finish, so that the region emptied next
    // collects only those of the two copies.
    QApplication::processEvents();
    board.painted = QRegion();
    const QImage pieces = NumberedImage(300, 200);
    board.CopyRect({0, 0, 30, 20}, pieces, {60, 40, 90, 60});
    // Mirrored both ways, this fills columns 119 down to 90 and rows 59 down to 40, which is the
    // rectangle at 90, 40 of 30 x 20 expected below.
    board.CopyRect({119, 59, 89, 39}, pieces, {0, 0, 30, 20});
    QTRY_VERIFY(!board.painted.isEmpty());
    QApplication::processEvents();
    // The regions must be equal, so repainting one rectangle around both cells would fail as well.
    EXPECT_EQ(board.painted, QRegion(0, 0, 30, 20) + QRegion(90, 40, 30, 20));
}

TEST(BitmapImage, pointer_and_drag_events_reach_the_bound_callbacks)
{
    QWidget window;
    window.resize(200, 200);
    TBitmapImage image(&window);
    image.SetBounds(10, 10, 100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QPoint pressedAt;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButton button = Qt::NoButton;
    image.OnMouseDown = [&](TBitmapImage& sender, QMouseEvent& event) {
        EXPECT_EQ(&sender, &image);
        pressedAt = event.position().toPoint();
        modifiers = event.modifiers();
        button = event.button();
    };
    QTest::mousePress(&image, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(42, 17));
    EXPECT_EQ(pressedAt, QPoint(42, 17));
    EXPECT_EQ(modifiers, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(button, Qt::RightButton);

    // Offscreen has no drag and drop; the events are sent as the drag manager would.
    QMimeData data;
    // The callback's result decides whether a drop is accepted at that place: here only left of
    // column 50.
    image.OnDragOver = [](TBitmapImage&, QDragMoveEvent& event) { return event.position().x() < 50; };
    QPoint droppedAt;
    image.OnDragDrop = [&](TBitmapImage&, QDropEvent& event) { droppedAt = event.position().toPoint(); };
    // The drag enters at column 70, where the callback refuses. The enter event must be accepted
    // all the same, since Qt sends no move events to a widget that rejects it; the refusal shows
    // in the drop action instead.
    QDragEnterEvent enter(QPoint(70, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&image, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
    for (auto [x, accepted] : {std::pair{10, true}, std::pair{60, false}}) {
        QDragMoveEvent move(QPoint(x, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&image, &move);
        EXPECT_EQ(move.isAccepted(), accepted) << x;
    }
    QDropEvent drop(QPointF(12, 34), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&image, &drop);
    EXPECT_EQ(droppedAt, QPoint(12, 34));
}

TEST(MyFocusControl, focuses_a_shown_control_and_leaves_a_hidden_one_alone)
{
    QWidget window;
    QLineEdit first(&window), second(&window);
    second.move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    first.setFocus();

    // The cases run in order on the same two controls, so the last one must show the control again
    // that the one before it hid.
    const struct {
        const char* name;
        std::function<void()> prepare;
        QWidget* expectedFocus;
        bool trapped;
    } cases[] = {
        {"shown", [&] {}, &second, false},
        {"hidden", [&] { second.hide(); }, &first, true},
        {"disabled", [&] { second.show(); second.setEnabled(false); }, &first, true},
    };
    for (const auto& c : cases) {
        // Focus returns to the first control before the case is prepared; hiding or disabling a
        // focused control would make Qt move the focus by itself.
        first.setFocus();
        Err.Reset();
        c.prepare();
        MyFocusControl(&second);
        // Asks the window for its focus widget, which does not depend on the window being the
        // active one.
        EXPECT_EQ(window.focusWidget(), c.expectedFocus) << c.name;
        // A control that cannot take the focus leaves only the function's name in the error
        // object; the error flag stays down.
        EXPECT_FALSE(Err.Flag) << c.name;
        EXPECT_EQ(Err.TrapFunction, c.trapped ? "MyFocusControl" : "") << c.name;
    }
    // The error object outlives this test, so the name trapped by the last case must not reach the
    // next one.
    Err.Reset();
}

// A frame drawn again in the colour it has changes no pixel and must not repaint; a frame
// with a single pixel of another colour must repaint, else the screen keeps the stale pixel.
TEST(BitmapImage, a_frame_drawn_again_unchanged_repaints_nothing)
{
    RecordingImage board;
    Filled(board, 300, 200, Sentinel);
    board.SetPenColor(Qt::yellow);
    const auto frame = [&](int x0, int y0) {
        // Outlines 30 x 20 pixels; the offsets 29 and 19 are the last column and row inside.
        board.Polyline({{x0, y0}, {x0 + 29, y0}, {x0 + 29, y0 + 19}, {x0, y0 + 19}, {x0, y0}});
    };
    frame(0, 0);
    frame(90, 40);
    board.SetPenColor(Qt::blue);
    // The end point is left out, so only 119, 50 turns blue.
    board.Polyline({{119, 50}, {119, 51}});  // one pixel of the second frame's right edge
    board.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    QApplication::processEvents();
    board.painted = QRegion();
    board.SetPenColor(Qt::yellow);
    frame(0, 0);
    frame(90, 40);
    QTRY_VERIFY(!board.painted.isEmpty());
    QApplication::processEvents();
    // The unchanged first frame adds nothing, while one differing pixel repaints the second
    // frame's whole rectangle.
    EXPECT_EQ(board.painted, QRegion(90, 40, 30, 20));
    EXPECT_EQ(board.Picture().pixel(119, 50), qRgb(255, 255, 0));
}

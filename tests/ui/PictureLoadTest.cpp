/*
 * Writes pictures of known colours to a temporary folder, loads them as game boards or original
 * pictures, and checks the size, place, colours and failure state of the control that results.
 * LoadPictureByPieceSize is given a piece size and returns the columns and rows that fit;
 * LoadPictureByPieceCount is given the counts and cuts the picture to a multiple of them. Both
 * replace the control behind the pointer passed to them. A failed load throws TRaisedErr and
 * leaves its details in the global Err, which therefore has to be reset between loads that are
 * checked for failure.
 */
#include "TestPictures.h"

#include "core/error/Err.h"
#include "ui/controls/BitmapImage.h"
#include "ui/picture/LoadPictureByPiece.h"
#include "ui/picture/PictureExtensions.h"
#include "ui/picture/PictureFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace TestPictures;

namespace {
// Compares channel by channel and leaves alpha out. The tolerance is inclusive: with 24, a red of
// 200 matches 224 but not 225.
bool Near(QRgb a, QColor b, int tolerance)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Checks that the image shows the columns x rows colour grid stretched over its whole size.
void ExpectGrid(const QImage& shown, int columns, int rows, int tolerance, const char* name)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Centres lie far from the cell edges, where scaling and JPEG mix neighbouring
            // colours. Multiplying before dividing keeps the precision: in a width of 600 with 4
            // columns the centres are at 75, 225, 375 and 525.
            const QPoint centre((2 * c + 1) * shown.width() / (2 * columns), (2 * r + 1) * shown.height() / (2 * rows));
            EXPECT_TRUE(Near(shown.pixel(centre), GridColor(c, r), tolerance))
                << name << ": cell " << c << "," << r << " shows " << std::hex << shown.pixel(centre);
        }
}

// The loaded controls are children of parent, which deletes those still alive when the fixture
// goes.
class PictureLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        parent.resize(800, 600);
    }
    // Err outlives the fixture, so a failure left in it would show up in the next test.
    void TearDown() override { Err.Reset(); }

    std::string Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        Save(path, bytes);
        return path.toStdString();
    }

    QTemporaryDir folder;
    QWidget parent;
    // Passed by reference to the loads, which put the new control here and retire the one it
    // pointed to.
    TBitmapImage* image = nullptr;
};
}  // namespace

// The picture is fitted into the maximum size, then the whole pieces are counted. For example, 800
// x 600 in 700 x 500 becomes 666 x 500; pieces of 100 x 71 fit 6 times across and 7 times down, so
// the control is 600 x 497.
TEST_F(PictureLoad, board_is_cut_to_whole_pieces_and_shows_the_whole_picture)
{
    const struct {
        const char* name;
        int width, height, maxWidth, maxHeight;
        bool enlarge;
        int pieceWidth, pieceHeight;
        // At least 1, even for a picture smaller than a piece, and at most the 30 passed below:
        // 405 / 13 would give 31 columns, but 30 are expected.
        int columns, rows;
    } cases[] = {
        {"landscape fitted 666 x 500", 800, 600, 700, 500, true, 100, 71, 6, 7},
        {"portrait fitted 166 x 500, one column", 300, 900, 700, 500, true, 100, 71, 1, 7},
        {"small picture kept small", 40, 30, 700, 500, false, 100, 71, 1, 1},
        {"small picture enlarged to 666 x 500", 40, 30, 700, 500, true, 100, 71, 6, 7},
        {"4:3 on the 7 x 7 board of 405 x 458", 400, 300, 405, 458, true, 57, 65, 7, 4},
        {"more pieces than the maximum", 1200, 900, 405, 458, true, 13, 13, 30, 23},
    };
    for (const auto& c : cases) {
        const std::string file = Write("grid.png", Encoded(Grid(c.width, c.height, 4, 3), "png"));
        // Start at a count no load can give, so a value that was not set is noticed.
        int32_t columns = -1, rows = -1;
        LoadPictureByPieceSize(&parent, 5, 20, image, file, c.enlarge, c.maxWidth, c.maxHeight, c.pieceWidth,
                               c.pieceHeight, 30, 30, columns, rows);
        EXPECT_FALSE(Err.Flag) << c.name;
        EXPECT_EQ(columns, c.columns) << c.name;
        EXPECT_EQ(rows, c.rows) << c.name;
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->parentWidget(), &parent) << c.name;
        EXPECT_EQ(image->geometry(), QRect(5, 20, c.columns * c.pieceWidth, c.rows * c.pieceHeight)) << c.name;
        EXPECT_EQ(image->Picture().size(), image->size()) << c.name;
        // The parent is not shown, so isVisible would be false in any case; isHidden tells the
        // control's own state.
        EXPECT_FALSE(image->isHidden()) << c.name;
        // The complete 4 x 3 grid must still fill the control: the loss to whole pieces is made up
        // by scaling, not by cropping the picture.
        ExpectGrid(image->Picture(), 4, 3, 2, c.name);
    }
}

TEST_F(PictureLoad, original_picture_is_cut_to_a_multiple_of_the_grid)
{
    const std::string file = Write("grid.png", Encoded(Grid(400, 300, 4, 3), "png"));
    // Without enlarging, the picture stays 400 x 300. 400 / 6 gives pieces 66 wide and 300 / 7
    // gives 42 high, hence 396 x 294.
    LoadPictureByPieceCount(&parent, 5, 20, image, file, false, 700, 500, 6, 7);
    EXPECT_EQ(image->geometry(), QRect(5, 20, 396, 294));
    ExpectGrid(image->Picture(), 4, 3, 2, "400 x 300 into 6 x 7");
    // Here the picture is reduced to 310 x 232; 7 pieces of 44 make 308 and 4 of 58 make 232.
    LoadPictureByPieceCount(&parent, 5, 20, image, file, true, 310, 305, 7, 4);
    EXPECT_EQ(image->geometry(), QRect(5, 20, 308, 232));  // fitted 310 x 232
}

TEST_F(PictureLoad, a_new_control_replaces_the_old_one)
{
    const std::string file = Write("grid.png", Encoded(Grid(80, 60, 4, 3), "png"));
    int32_t columns = 0, rows = 0;
    LoadPictureByPieceSize(&parent, 5, 20, image, file, true, 400, 300, 50, 50, 30, 30, columns, rows);
    // A QPointer turns null when its object is deleted, so the old control can be watched without
    // touching freed memory.
    QPointer<TBitmapImage> old = image;
    LoadPictureByPieceSize(&parent, 5, 20, image, file, true, 400, 300, 50, 50, 30, 30, columns, rows);
    EXPECT_NE(image, old.data());
    // The old control is hidden at once but deleted later, so code still running in it when the
    // load is called does not lose its object.
    ASSERT_FALSE(old.isNull());
    EXPECT_TRUE(old->isHidden());
    // No event loop runs in this test, so the pending deletion has to be carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_FALSE(image->isHidden());
}

TEST_F(PictureLoad, transparent_parts_show_the_black_fill)
{
    QImage picture(100, 100, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before the left half is painted.
    picture.fill(Qt::transparent);
    // The painter is a temporary and ends with this statement, before the picture is encoded.
    QPainter(&picture).fillRect(0, 0, 50, 100, Qt::red);
    const std::string file = Write("half.png", Encoded(picture, "png"));
    LoadPictureByPieceCount(&parent, 5, 20, image, file, false, 300, 300, 2, 1);
    // The size stays 100 x 100, so x = 25 and x = 75 are the middles of the red and the
    // transparent half.
    EXPECT_EQ(image->Picture().pixel(25, 50), qRgb(255, 0, 0));
    EXPECT_EQ(image->Picture().pixel(75, 50), qRgb(0, 0, 0));
}

TEST_F(PictureLoad, jpeg_gif_and_bmp_load_like_png_whatever_their_names_say)
{
    // The colours of the 4 x 3 grid, row by row; the GIF gets them as its palette, so no cell has
    // to be approximated.
    const QColor palette[] = {GridColor(0, 0), GridColor(1, 0), GridColor(2, 0), GridColor(3, 0),
                              GridColor(0, 1), GridColor(1, 1), GridColor(2, 1), GridColor(3, 1),
                              GridColor(0, 2), GridColor(1, 2), GridColor(2, 2), GridColor(3, 2)};
    const QImage grid = Grid(160, 120, 4, 3);
    const struct {
        const char* name;
        QByteArray bytes;
        // JPEG is lossy and gets a wide tolerance; the other formats keep the colours and allow
        // just for scaling.
        int tolerance;
        const char* fileName;
    } cases[] = {
        {"jpeg", Encoded(grid, "jpeg", 95), 24, "grid.jpeg"},
        {"gif", Gif(grid, palette, 12), 2, "grid.gif"},
        {"bmp", Encoded(grid, "bmp"), 2, "grid.bmp"},
        // Named .gif, decoded as what they are.
        {"jpeg named .gif", Encoded(grid, "jpeg", 95), 24, "jpeg.gif"},
        {"png named .gif", Encoded(grid, "png"), 2, "png.gif"},
    };
    for (const auto& c : cases) {
        const std::string file = Write(c.fileName, c.bytes);
        // 160 x 120 doubles to exactly 320 x 240, and pieces of 80 x 80 fit without a rest, so no
        // format loses a pixel to the cut.
        LoadPictureByPieceCount(&parent, 5, 20, image, file, true, 320, 240, 4, 3);
        EXPECT_FALSE(Err.Flag) << c.name;
        EXPECT_EQ(image->size(), QSize(320, 240)) << c.name;
        ExpectGrid(image->Picture(), 4, 3, c.tolerance, c.name);
    }
}

TEST_F(PictureLoad, a_photo_turned_by_its_orientation_tag_shows_upright)
{
    // Stored 600 x 400 with the tag "turn a quarter clockwise": shown 400 x 600, the stored
    // top-left cell at the shown top-right.
    const std::string file = Write("turned.jpg", WithOrientation(Encoded(Grid(600, 400, 3, 2), "jpeg", 95), 6));
    TPictureFile probe(QString::fromStdString(file));
    // Size gives the upright size before anything is decoded into a control; the fit and the piece
    // counts depend on it.
    EXPECT_EQ(probe.Size(), QSize(400, 600));
    int32_t columns = 0, rows = 0;
    LoadPictureByPieceSize(&parent, 5, 20, image, file, true, 400, 600, 100, 100, 30, 30, columns, rows);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(rows, 6);
    const QImage& shown = image->Picture();
    // Shown column j, row i shows stored cell (column i, row 1 - j).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            // The shown grid has 2 columns and 3 rows of 200 x 200. For i = 0, j = 0 the point is
            // 100, 100, and it must show stored cell 0,1, the lower left one.
            const QPoint centre((2 * j + 1) * 400 / 4, (2 * i + 1) * 600 / 6);
            EXPECT_TRUE(Near(shown.pixel(centre), GridColor(i, 1 - j), 24)) << "stored cell " << i << "," << 1 - j;
        }
}

TEST_F(PictureLoad, broken_files_fail_with_their_description_and_show_nothing)
{
    const QByteArray jpeg = Encoded(Grid(300, 200, 3, 2), "jpeg");
    const QColor palette[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    const QByteArray gif = Gif(Grid(60, 40, 3, 2), palette, 6);
    const QByteArray bmp = Encoded(Grid(60, 40, 3, 2), "bmp");
    // Found by fuzzing: a screen of 1794 x 0 and a first image of 65535 x 65535 placed at
    // 65535, 65535; the decoder would draw on a canvas of gigabytes.
    const QByteArray farImageGif = QByteArray::fromHex(
        "47494638396102070000800000ff00000000ff21ff0b4e455453434150453c2e"
        "30034000000021f904ff0a0000002cffffffffffffffff00000000a7a7a7a7a7"
        "a7da601101ffc4001f00005b16000000000000000000001a000001030c881400"
        "3b");
    // The same found again with "GIF88a" for its header: no decoder knows it by its content, so
    // the GIF decoder takes it by its name.
    const QByteArray farImageOddGif = QByteArray::fromHex(
        "47494638386102070000800000ff00690000ff21ff0b4e455453434150453c2e"
        "30034000000021f904ff0a0000002cdfffffffffffffff00000300a7a7a7a7a7"
        "a7da601101ffc4001f00005b16000000000000000000001a000001030c881400"
        "3b");
    // Found by fuzzing: a screen of 65280 x 0 whose first image reaches 4102 rows down, a canvas
    // just below the pixel limit that the GIF decoder would hold twice, over 2 GB; named .grf,
    // taken as a GIF by its header.
    const QByteArray wideCanvasGif =
        QByteArray::fromHex("474946383961" "00ff0000000000" "21f904f90a000000" "2c0000000000d306100000000001000600");
    QByteArray headless = gif;
    // The first six bytes are the GIF signature and version. Without them the content no longer
    // tells the format, and the file name has to.
    headless.replace(0, 6, "XXXXXX");
    QDir(folder.path()).mkdir("folder.png");
    const struct {
        const char* name;
        QString fileName;
        // Null and empty differ here: QByteArray("") is written as a file of zero bytes, while
        // QByteArray() leaves the path missing or a folder.
        QByteArray bytes;  // not written when null
        const char* description;
        // Zero when the file could be opened and its content was the trouble.
        int32_t systemCode;
    } cases[] = {
        {"missing", "missing.jpg", QByteArray(), PictureFailure::NotFound, 2},
        {"a folder", "folder.png", QByteArray(), PictureFailure::CannotOpen, 5},
        {"zero bytes", "empty.jpg", QByteArray(""), PictureFailure::Empty, 0},
        {"text named .jpg", "text.jpg", QByteArray("This is not a picture.\r\n"), PictureFailure::UnknownFormat, 0},
        {"truncated jpeg", "cut.jpg", jpeg.left(jpeg.size() * 2 / 3), PictureFailure::Truncated, 0},
        {"jpeg without its end", "end.jpg", jpeg.left(jpeg.size() - 2), PictureFailure::Truncated, 0},
        {"truncated gif", "cut.gif", gif.left(gif.size() / 2), PictureFailure::Truncated, 0},
        {"truncated bmp", "cut.bmp", bmp.left(bmp.size() - 100), PictureFailure::Truncated, 0},
        {"truncated png", "cut.png", Encoded(Grid(300, 200, 3, 2), "png").left(300), PictureFailure::CannotDecode,
         0},
        {"png claiming 100000 x 100000", "huge.png", PngClaiming(100000, 100000), PictureFailure::TooLarge, 0},
        {"png claiming 1000 x 1000", "short.png", PngClaiming(1000, 1000), PictureFailure::CannotDecode, 0},
        {"gif whose first image claims gigapixels", "far.gif", farImageGif, PictureFailure::TooLarge, 0},
        {"gif88a whose first image claims gigapixels", "odd.gif", farImageOddGif, PictureFailure::TooLarge, 0},
        {"gif whose canvas the decoder would hold twice past 2 GB", "wide.grf", wideCanvasGif,
         PictureFailure::TooLarge, 0},
        {"truncated gif without its header", "headless.gif", headless.left(headless.size() / 2),
         PictureFailure::Truncated, 0},
    };
    for (const auto& c : cases) {
        const QString path = folder.filePath(c.fileName);
        if (!c.bytes.isNull())
            Save(path, c.bytes);
        // Both ways of loading must fail alike, so each file goes through the two of them.
        for (bool bySize : {true, false}) {
            // A visible predecessor lets the checks below show that a failed load retires the old
            // picture too.
            QPointer<TBitmapImage> old = new TBitmapImage(&parent);
            image = old;
            // Clears what the previous round left, or a load that set nothing would pass with the
            // old details.
            Err.Reset();
            int32_t columns = -1, rows = -1;
            try {
                if (bySize)
                    LoadPictureByPieceSize(&parent, 5, 20, image, path.toStdString(), true, 400, 300, 50, 50, 30,
                                           30, columns, rows);
                else
                    LoadPictureByPieceCount(&parent, 5, 20, image, path.toStdString(), true, 400, 300, 7, 7);
                // Reached when the load returns normally. The exception itself carries nothing
                // used here; the details are read from Err.
                ADD_FAILURE() << c.name << ": no failure";
            } catch (const TRaisedErr&) {
            }
            EXPECT_TRUE(Err.Flag) << c.name;
            EXPECT_EQ(Err.Description, c.description) << c.name << " / " << Err.Parameter2;
            EXPECT_EQ(Err.Parameter1, path.toStdString()) << c.name;
            EXPECT_EQ(Err.SystemErrorCode, c.systemCode) << c.name;
            // Even after a failure the pointer holds a new control, but a hidden one, so callers
            // do not meet a null pointer.
            ASSERT_NE(image, nullptr);
            EXPECT_NE(image, old.data()) << c.name;
            EXPECT_TRUE(image->isHidden()) << c.name;
            // The old control may be gone already or still be waiting for its deletion; in neither
            // case may it be seen.
            EXPECT_TRUE(old.isNull() || old->isHidden()) << c.name;
        }
    }
}

TEST(PictureExtensions, one_entry_per_decoder_each_followed_by_a_semicolon)
{
    const std::string filter = GetPictureExtensionsAsFilter();
    ASSERT_FALSE(filter.empty());
    EXPECT_EQ(filter.back(), ';');
    // Two semicolons in a row would mean an empty pattern between them.
    EXPECT_EQ(filter.find(";;"), std::string::npos);
    for (const char* pattern : {"*.jpg;", "*.jpeg;", "*.png;", "*.bmp;", "*.gif;"})
        EXPECT_NE(filter.find(pattern), std::string::npos) << pattern << " in " << filter;
    // Each decoder's patterns stay together, in the MIME database's order.
    EXPECT_NE(filter.find("*.jpg;*.jpeg;*.jpe;"), std::string::npos) << filter;
    size_t start = 0;
    while (start < filter.size()) {
        // With "*.jpg;*.png;" the entries start at 0 and 6, and the next start, 12, is the end of
        // the text.
        const size_t end = filter.find(';', start);
        EXPECT_EQ(filter.compare(start, 2, "*."), 0) << filter.substr(start, end - start);
        start = end + 1;
    }
}

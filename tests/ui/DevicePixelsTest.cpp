// The board, the original picture and the backup hold the screen's device pixels. ctest runs
// these tests at QT_SCALE_FACTOR 1, 1.5 and 2 (test_ui_scale_1_5, test_ui_scale_2).
#include "DeviceSamples.h"
#include "GameWindowFixture.h"

#include "core/math/Random.h"

#include <QCheckBox>
#include <QImageReader>

#include <cmath>
#include <cstdlib>

using namespace GameWindowTest;
using DeviceSamples::Device;
using DeviceSamples::Near;

namespace {
double ExpectedScale()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 1.0;
}

class DevicePixels : public GameWindow {
protected:
    double scale = ExpectedScale();

    void LoadPicture()
    {
        picturePath = WritePicture("Gradient.png", GradientPicture(2400, 1800));
        form->LoadGameFromPicture(picturePath);
        ASSERT_TRUE(dialogs.errors.empty());
    }

    // The picture decoded by the toolkit alone at the given size, as the game's decoder does.
    QImage Reference(QSize size) const
    {
        QImageReader reader(QString::fromStdString(picturePath));
        reader.setScaledSize(size);
        return reader.read().convertToFormat(QImage::Format_RGB32);
    }

    std::string picturePath;
};

TEST_F(DevicePixels, images_hold_the_device_pixels_of_their_logical_size)
{
    LoadPicture();
    ASSERT_DOUBLE_EQ(form->PuzzlePictureImage->DeviceScale(), scale);
    for (TBitmapImage* image : {form->PuzzlePictureImage, form->BackupPictureImage, form->OriginalPictureImage}) {
        SCOPED_TRACE(image->objectName().toStdString());
        EXPECT_EQ(image->Picture().size(), QSize(Device(image->width(), scale), Device(image->height(), scale)));
        EXPECT_DOUBLE_EQ(image->Picture().devicePixelRatio(), scale);
    }
}

TEST_F(DevicePixels, board_shows_the_picture_decoded_at_its_device_size)
{
    // Every device pixel inside a frame is the decoder's own pixel: nothing was decoded at the
    // logical size and enlarged.
    LoadPicture();
    const QImage& board = form->BackupPictureImage->Picture();
    const QImage reference = Reference(board.size());
    ASSERT_EQ(reference.size(), board.size());
    int compared = 0;
    for (int y = 0; y < board.height(); y += 3)
        for (int x = 0; x < board.width(); x += 3) {
            ASSERT_EQ(board.pixel(x, y), reference.pixel(x, y)) << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 10000);
}

TEST_F(DevicePixels, frames_are_one_logical_pixel_wide_and_crisp)
{
    LoadPicture();
    const QImage& board = BoardPixels();
    const int pw = form->PieceWidth, ph = form->PieceHeight;
    const struct {
        const char* name;
        bool light;
        QColor colour;
    } cases[] = {{"black grid", false, Black}, {"light grid", true, Silver}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        form->LightGridCheckBox->setChecked(test.light);
        EditBoard(*form, [](TPieceMap& board) { board.Map[1][1].PieceColumn = 2; });  // out of place: the grid colour
        form->DrawGrids();
        const int row = Device(ph + ph / 2, scale);  // a row through the middle of cell (1, 1)
        const int left = Device(pw, scale), leftEnd = Device(pw + 1, scale);
        for (int x = left; x < leftEnd; ++x)
            EXPECT_EQ(QColor(board.pixel(x, row)), test.colour) << x;
        EXPECT_NE(QColor(board.pixel(leftEnd, row)), test.colour);
        EXPECT_NE(QColor(board.pixel(left - Device(1, scale) - 1, row)), test.colour);
        const int right = Device(2 * pw - 1, scale), rightEnd = Device(2 * pw, scale);
        for (int x = right; x < rightEnd; ++x)
            EXPECT_EQ(QColor(board.pixel(x, row)), test.colour) << x;
        EXPECT_NE(QColor(board.pixel(right - 1, row)), test.colour);
    }
}

TEST_F(DevicePixels, shuffled_pieces_show_their_pixels_mirrored_as_their_flags_say)
{
    LoadPicture();
    form->AllowFlipCheckBox->setChecked(true);
    SeedRandom(7);
    form->RandomizeMenuClick();
    int mirrored = 0;
    for (int r = 0; r < form->Game.Board().ResultedRows; ++r)
        for (int c = 0; c < form->Game.Board().ResultedColumns; ++c)
            mirrored += !form->Game.Board().IsPieceInPlace(c, r) && (form->Game.Board().Map[c][r].FlipHoriz || form->Game.Board().Map[c][r].FlipVert);
    EXPECT_EQ(DeviceSamples::CellsNotShowingTheirPieces(*form), "");
    EXPECT_GT(mirrored, 0);
}

TEST_F(DevicePixels, original_picture_is_drawn_at_device_resolution)
{
    LoadPicture();
    const QImage& original = OriginalPixels();
    const QImage reference = Reference(original.size());
    // The original is scaled from the board's decode, so it is near the reference, not equal.
    int near = 0, total = 0;
    for (int y = 2; y < original.height(); y += 5)
        for (int x = 2; x < original.width(); x += 5) {
            near += Near(original.pixel(x, y), reference.pixel(x, y), 6);
            ++total;
        }
    EXPECT_GT(near, total * 9 / 10);
}
}  // namespace

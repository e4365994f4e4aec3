// One picture load reads and decodes its file once: within a session the original picture is
// drawn from the board's decode, so it shows even when the file is gone after the board was
// drawn; without a session each call reads the file anew.
#include "TestPictures.h"

#include "core/error/Err.h"
#include "ui/controls/BitmapImage.h"
#include "ui/picture/LoadPictureByPiece.h"
#include "ui/picture/PictureFile.h"
#include "ui/picture/PictureLoadSession.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
class PictureLoadSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath("grid.png");
        TestPictures::Save(path, TestPictures::Encoded(TestPictures::Grid(400, 300, 4, 3), "png"));
    }

    void LoadBoard()
    {
        LoadPictureByPieceSize(&parent, 5, 5, board, path.toStdString(), true, 400, 300, 40, 30, 30, 30, columns, rows);
    }

    void LoadOriginal()
    {
        LoadPictureByPieceCount(&parent, 5, 5, original, path.toStdString(), true, 200, 150, columns, rows);
    }

    // The colour at the centre of grid cell (column, row) of a picture showing the whole grid.
    static QColor CellColor(const QImage& picture, int column, int row)
    {
        return QColor(picture.pixel(picture.width() * (2 * column + 1) / 8, picture.height() * (2 * row + 1) / 6));
    }

    QTemporaryDir folder;
    QString path;
    QWidget parent;
    TBitmapImage* board = nullptr;
    TBitmapImage* original = nullptr;
    int32_t columns = 0, rows = 0;
};
}  // namespace

TEST_F(PictureLoadSession, the_original_picture_comes_from_the_boards_decode)
{
    {
        const TPictureLoadSession session;
        LoadBoard();
        ASSERT_TRUE(QFile::remove(path));
        LoadOriginal();
    }
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->size(), QSize(200, 150));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(CellColor(original->Picture(), column, row), TestPictures::GridColor(column, row))
                << column << ", " << row;
}

TEST_F(PictureLoadSession, without_a_session_each_load_reads_the_file)
{
    LoadBoard();
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_THROW(LoadOriginal(), TRaisedErr);
}

TEST(PictureFileDecode, a_larger_size_after_a_smaller_one_decodes_again_at_full_detail)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("grid.png");
    TestPictures::Save(path, TestPictures::Encoded(TestPictures::Grid(400, 300, 4, 3), "png"));
    TPictureFile picture(path);
    ASSERT_TRUE(picture.IsReadable());
    EXPECT_EQ(picture.Decode(QSize(40, 30)).size(), QSize(40, 30));
    const QImage large = picture.Decode(QSize(400, 300));
    ASSERT_EQ(large.size(), QSize(400, 300));
    // A sharp cell edge: scaled up from the small decode it would be blurred.
    EXPECT_EQ(QColor(large.pixel(99, 50)), TestPictures::GridColor(0, 0));
    EXPECT_EQ(QColor(large.pixel(100, 50)), TestPictures::GridColor(1, 0));
}

// Still WebP pictures are decoded by libwebp at the size asked for: the same picture as Qt's
// reader gives at that size, transparency kept for the black fill, and a cut-short file
// refused.
#include "TestPictures.h"

#include "core/error/Err.h"
#include "ui/picture/PictureFile.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {
QString Write(const QTemporaryDir& folder, const char* name, const QByteArray& bytes)
{
    // The folder must outlive the returned path: QTemporaryDir deletes its contents when it is
    // destroyed, so each test declares it first.
    const QString path = folder.filePath(name);
    TestPictures::Save(path, bytes);
    return path;
}

QByteArray Webp(const QImage& image, int quality)
{
    return TestPictures::Encoded(image, "webp", quality);
}

// The mean difference of two pictures of one size, per channel and pixel.
double MeanDifference(const QImage& a, const QImage& b)
{
    // Both pictures are brought to one unpremultiplied format, so that a difference in storage
    // format does not count as one in colour.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    // Only the first picture's size bounds the loops, so the second must be at least as large.
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
                   std::abs(qAlpha(p) - qAlpha(q));
        }
    // The result is in channel levels, 0 to 255, and 0 for equal pictures. If red alone differs by
    // 10 everywhere, it is 10 / 4 = 2.5. An empty picture would divide by zero.
    return sum / (4.0 * x.width() * x.height());
}
}  // namespace

TEST(WebpPicture, a_still_picture_decodes_at_the_size_asked_for_as_qts_reader_gives_it)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage withHole = TestPictures::Grid(480, 360, 4, 3, QImage::Format_ARGB32);
    // The hole is the top left 120 x 120. At half size it covers 0 to 59, so the pixel checked at
    // (10, 10) lies well inside it and (200, 150) well outside.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            withHole.setPixel(x, y, qRgba(0, 0, 0, 0));
    // Three cases halve the picture exactly. 333 x 517 to 131 x 203 is no whole-number reduction,
    // and its sides shrink by slightly different factors.
    const struct {
        const char* name;
        QByteArray bytes;
        QSize size;
        bool alpha;
    } cases[] = {
        {"lossless.webp", Webp(TestPictures::Grid(480, 360, 4, 3), 100), QSize(240, 180), false},
        {"lossy.webp", Webp(TestPictures::GradientPicture(600, 400), 80), QSize(300, 200), false},
        {"odd size.webp", Webp(TestPictures::GradientPicture(333, 517), 90), QSize(131, 203), false},
        {"alpha.webp", Webp(withHole, 100), QSize(240, 180), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(folder, c.name, c.bytes);
        TPictureFile picture(path);
        ASSERT_TRUE(picture.IsReadable());
        const QImage ours = picture.Decode(c.size);
        // This has to stop the test on failure, since the comparison below reads both pictures at
        // the same coordinates.
        ASSERT_EQ(ours.size(), c.size);
        EXPECT_EQ(ours.hasAlphaChannel(), c.alpha);
        QImageReader reader(path);
        // The size must be set before read(), which applies it while decoding.
        reader.setScaledSize(c.size);
        const QImage theirs = reader.read();
        ASSERT_FALSE(theirs.isNull());
        // Two scalers may round differently, so a small mean is allowed instead of equality. A
        // mean can hide a small wrong area, hence the separate pixel checks for the hole.
        EXPECT_LT(MeanDifference(ours, theirs), 4.0);
        if (c.alpha) {
            EXPECT_EQ(qAlpha(ours.pixel(10, 10)), 0);  // the hole
            EXPECT_EQ(qAlpha(ours.pixel(200, 150)), 255);
        }
    }
}

TEST(WebpPicture, a_cut_short_file_is_refused_with_its_name)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray whole = Webp(TestPictures::GradientPicture(600, 400), 80);
    // The first half keeps the start of the file, so the damage may show when the file is opened
    // or only when it is decoded. Both ways must end in the same raised error.
    const QString path = Write(folder, "cut.webp", whole.left(whole.size() / 2));
    TPictureFile picture(path);
    bool raised = false;
    try {
        if (picture.IsReadable())
            picture.Decode(QSize(300, 200));
        else
            picture.RaiseFailure();
    } catch (const TRaisedErr&) {
        raised = true;
        EXPECT_EQ(Err.Parameter1, path.toStdString());
        EXPECT_FALSE(Err.Description.empty());
    }
    // Without this flag the test would pass when nothing is thrown, because the checks in the
    // handler would not run.
    EXPECT_TRUE(raised);
}

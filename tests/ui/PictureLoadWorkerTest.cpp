// A picture load in the background gives what a load on the window's thread gives, pixel for
// pixel and failure for failure, on the window's thread; a load asked for while one runs
// replaces it; and while a large picture decodes the window answers its events. The pictures
// come from one decode, and the picture's identity from the bytes that were decoded.
#include "TestPictures.h"

#include "core/error/Err.h"
#include "ui/picture/BoardPictures.h"
#include "ui/picture/PictureFile.h"
#include "ui/picture/PictureLoadWorker.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QCursor>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {
// Runs the event loop until the condition holds or 30 seconds have passed.
bool WaitFor(const std::function<bool()>& condition)
{
    // Waiting has to process events: loads are delivered on this thread, so a plain sleep would
    // hold back the delivery it waits for.
    QDeadlineTimer deadline(30000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so that a condition met in the last round counts even if the deadline has
    // passed by then.
    return condition();
}

// A board of 400 x 300 in pieces of 40 x 30, the original picture in 200 x 150.
TBoardPictureTarget SmallTarget()
{
    // At most 10 x 10 pieces: 400 / 40 across and 300 / 30 down.
    TBoardPictureTarget target;
    target.MaxWidth = 400;
    target.MaxHeight = 300;
    target.PieceWidth = 40;
    target.PieceHeight = 30;
    target.OriginalMaxWidth = 200;
    target.OriginalMaxHeight = 150;
    return target;
}

TPictureLoadRequest RequestFor(const QString& file)
{
    return {file.toStdString(), SmallTarget()};
}

// The same decode on this thread: the pictures, or the failure as the protocol left it.
TPictureLoadResult DecodeHere(const QString& file)
{
    // Gives the tests their reference result. After a failure Err is still set on this thread, so
    // the caller has to reset it before checking Err.Flag again.
    TPictureLoadResult result;
    result.Request = RequestFor(file);
    try {
        result.Pictures = DecodeBoardPictures(result.Request.FileName, result.Request.Target);
    } catch (const TRaisedErr&) {
        // The details are copied from Err, not from the exception, and must be taken before anyone
        // resets it.
        result.Failure = Err;
    }
    return result;
}

// Hashes the file as it lies on disk, independently of any picture decoder, in the lower-case hex
// form that PictureHash is compared with.
std::string Sha256Of(const QString& file)
{
    QFile bytes(file);
    bytes.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(bytes.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
}
class PictureLoadWorker : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works without its
    // folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        TestPictures::Save(path, bytes);
        return path;
    }

    // The loads delivered so far, each with the thread it was delivered on.
    std::vector<TPictureLoadResult> delivered;
    std::vector<QThread*> deliveredOn;
    QTemporaryDir folder;
    // Declared last and therefore destroyed first: its callback writes to the vectors above, which
    // must outlive it.
    TPictureLoadWorker worker{[this](TPictureLoadResult result) {
        delivered.push_back(std::move(result));
        deliveredOn.push_back(QThread::currentThread());
    }};
};
}  // namespace

TEST_F(PictureLoadWorker, a_load_gives_the_windows_own_board_original_and_identity)
{
    const QImage grid = TestPictures::Grid(600, 400, 4, 3);
    // Lossless and lossy formats, a JPEG whose orientation tag 6 asks for a quarter turn (600 x
    // 400 is shown as 400 x 600), and a size of 333 x 517 that does not match the shape of the
    // pieces.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"grid.png", TestPictures::Encoded(grid, "png")},
        {"grid.jpg", TestPictures::Encoded(grid, "jpeg")},
        {"turned.jpg", TestPictures::WithOrientation(TestPictures::Encoded(grid, "jpeg"), 6)},
        {"grid.bmp", TestPictures::Encoded(TestPictures::GradientPicture(333, 517), "bmp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Write(c.name, c.bytes);
        delivered.clear();
        worker.Start(RequestFor(file));
        ASSERT_TRUE(WaitFor([&] { return !delivered.empty(); }));
        ASSERT_EQ(delivered.size(), 1u);
        EXPECT_EQ(deliveredOn[0], QApplication::instance()->thread());
        ASSERT_TRUE(delivered[0].Pictures) << delivered[0].Failure.Description;
        const TBoardPictures& ours = *delivered[0].Pictures;
        // The reference is decoded from the same file on this thread, so any difference comes from
        // the worker's way of loading.
        const TPictureLoadResult here = DecodeHere(file);
        ASSERT_TRUE(here.Pictures);
        const TBoardPictures& theirs = *here.Pictures;
        EXPECT_EQ(ours.Columns, theirs.Columns);
        EXPECT_EQ(ours.Rows, theirs.Rows);
        EXPECT_EQ(ours.Board, theirs.Board);
        EXPECT_EQ(ours.Original, theirs.Original);
        // Checked against the file itself: comparing only the two decodes would miss a hash that
        // is wrong in both.
        EXPECT_EQ(ours.PictureHash, Sha256Of(file));
        EXPECT_EQ(theirs.PictureHash, ours.PictureHash);
    }
}

TEST_F(PictureLoadWorker, failures_reach_the_window_thread_with_the_context_of_the_windows_own_load)
{
    QByteArray jpeg = TestPictures::Encoded(TestPictures::Grid(200, 100, 4, 3), "jpeg");
    // Four ways to fail: no such file, a JPEG cut in half, text under a picture's name, and a file
    // of no bytes.
    const QString files[] = {
        folder.filePath("missing.png"),
        Write("cut.jpg", jpeg.left(jpeg.size() / 2)),
        Write("text.png", "not a picture at all"),
        Write("empty.png", {}),
    };
    // Starts from a clear context, so that a flag seen in the loop can only come from the load
    // just made.
    Err.Reset();
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        delivered.clear();
        worker.Start(RequestFor(file));
        ASSERT_TRUE(WaitFor([&] { return !delivered.empty(); }));
        EXPECT_EQ(deliveredOn[0], QApplication::instance()->thread());
        EXPECT_FALSE(Err.Flag) << "the worker's failure stays in its own context";
        const TPictureLoadResult& ours = delivered[0];
        const TPictureLoadResult theirs = DecodeHere(file);
        // DecodeHere has raised on this thread and left Err set. Without this reset the flag check
        // of the next file would fail. The details compared below are already copied into theirs.
        Err.Reset();
        ASSERT_FALSE(ours.Pictures);
        ASSERT_FALSE(theirs.Pictures);
        EXPECT_EQ(ours.Failure.Description, theirs.Failure.Description);
        // Tied to the path as well, since two equal but empty parameters would pass the comparison
        // below.
        EXPECT_EQ(ours.Failure.Parameter1, file.toStdString());
        EXPECT_EQ(ours.Failure.Parameter1, theirs.Failure.Parameter1);
        EXPECT_EQ(ours.Failure.Parameter2, theirs.Failure.Parameter2);
        EXPECT_EQ(ours.Failure.SystemErrorCode, theirs.Failure.SystemErrorCode);
        EXPECT_EQ(ours.Failure.RaiseFunction, theirs.Failure.RaiseFunction);
    }
}

TEST_F(PictureLoadWorker, a_load_asked_for_while_one_runs_replaces_it_and_a_cancelled_one_is_dropped)
{
    // All three files hold the same bytes, so only the file name in the request tells which load
    // was delivered.
    const QByteArray png = TestPictures::Encoded(TestPictures::Grid(600, 400, 4, 3), "png");
    const QString first = Write("first.png", png);
    const QString second = Write("second.png", png);
    const QString third = Write("third.png", png);
    worker.Start(RequestFor(first));
    // No events are processed between the two starts, so the first load has had no chance to be
    // delivered when it is replaced.
    worker.Start(RequestFor(second));
    ASSERT_TRUE(WaitFor([&] { return !delivered.empty(); }));
    worker.Start(RequestFor(first));
    worker.Cancel();
    // Cancel takes effect at once: the worker counts as idle before any event is processed, and a
    // new load can start straight away.
    EXPECT_FALSE(worker.Busy());
    worker.Start(RequestFor(third));
    ASSERT_TRUE(WaitFor([&] { return delivered.size() >= 2; }));
    // The first load's turn in the queue came before the second's: had it not been dropped,
    // it would have been delivered first.
    QCoreApplication::processEvents();
    // Four loads were started and two arrive: the first was replaced and its second run cancelled.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].Request.FileName, second.toStdString());
    EXPECT_EQ(delivered[1].Request.FileName, third.toStdString());
}

TEST_F(PictureLoadWorker, while_a_large_png_decodes_the_window_paints_and_takes_keys_under_a_busy_cursor)
{
    // Noise: no decoder shortcut, so the decode takes long next to one paint and one key.
    QImage noise(3000, 2000, QImage::Format_RGB32);
    // A fixed seed gives the same noise, and so the same amount of work, on every run.
    QRandomGenerator random(20);
    for (int y = 0; y < noise.height(); ++y) {
        // Format_RGB32 stores a pixel in 32 bits, so a scan line can be filled as quint32 values,
        // with the top byte set to 0xFF.
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    const QString file = Write("noise.png", TestPictures::Encoded(noise, "png"));

    // Counts the events that reach it, which shows whether the event loop still turns during the
    // decode.
    class TWindow : public QWidget {
    public:
        int Paints = 0;
        int Keys = 0;

    protected:
        void paintEvent(QPaintEvent*) override { ++Paints; }
        void keyPressEvent(QKeyEvent*) override { ++Keys; }
    } window;
    window.resize(200, 100);
    window.show();
    // The first paint has to be over before the load starts, or it could be mistaken for an answer
    // given during the decode.
    ASSERT_TRUE(WaitFor([&] { return window.Paints > 0; }));

    worker.Start(RequestFor(file));
    EXPECT_TRUE(worker.Busy());
    // Checked with no event processed since Start, so the busy state and the cursor must be set
    // within that call.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    const int paints = window.Paints;
    window.update();
    // The event goes straight to the window, so the test does not depend on keyboard focus.
    // postEvent takes ownership, which is why the event is made with new.
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
    // Also ends on a delivery, so a decode that finishes first fails the checks below at once and
    // does not use up the 30 seconds.
    ASSERT_TRUE(WaitFor([&] { return (window.Paints > paints && window.Keys > 0) || !delivered.empty(); }));
    EXPECT_GT(window.Paints, paints);
    EXPECT_EQ(window.Keys, 1);
    EXPECT_TRUE(delivered.empty()) << "the decode ended before the window had answered";

    ASSERT_TRUE(WaitFor([&] { return !delivered.empty(); }));
    EXPECT_FALSE(worker.Busy());
    // Null means that no override is left: the cursor set at the start has been taken back.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(delivered[0].Pictures);
    // The width binds: 400 across gives 266 down, which holds 8 whole rows of 30, hence 240.
    EXPECT_EQ(delivered[0].Pictures->BoardSize, QSize(400, 240));  // 3:2 in 400 x 300, whole pieces of 40 x 30
}

TEST(PictureFileDecode, a_larger_size_after_a_smaller_one_decodes_again_at_full_detail)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("grid.png");
    TestPictures::Save(path, TestPictures::Encoded(TestPictures::Grid(400, 300, 4, 3), "png"));
    TPictureFile picture(path);
    ASSERT_TRUE(picture.IsReadable());
    // The small decode comes first on purpose, so that the picture object has a result it might
    // wrongly reuse for the larger size.
    EXPECT_EQ(picture.Decode(QSize(40, 30)).size(), QSize(40, 30));
    const QImage large = picture.Decode(QSize(400, 300));
    ASSERT_EQ(large.size(), QSize(400, 300));
    // A sharp cell edge: scaled up from the small decode it would be blurred.
    EXPECT_EQ(QColor(large.pixel(99, 50)), TestPictures::GridColor(0, 0));
    // Cells are 100 pixels wide (400 / 4), so x = 99 is the last column of the first cell and x =
    // 100 the first of the second; y = 50 lies inside the top row.
    EXPECT_EQ(QColor(large.pixel(100, 50)), TestPictures::GridColor(1, 0));
}

TEST(PictureIdentity, is_the_sha256_of_the_bytes_decoded_whatever_the_decoder_read_and_once_decoded_stays)
{
    QTemporaryDir folder;
    const QImage grid = TestPictures::Grid(640, 480, 4, 3);
    // The formats go through different decoders, and the SVG holds no pixels at all, yet the
    // identity must follow the same rule for each.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"grid.png", TestPictures::Encoded(grid, "png")},
        {"grid.jpg", TestPictures::Encoded(grid, "jpeg")},
        // Bytes after the picture that no decoder reads count too: they are the file's.
        {"tail.jpg", TestPictures::Encoded(grid, "jpeg") + QByteArray(5000, 'x')},
        {"grid.bmp", TestPictures::Encoded(grid, "bmp")},
        {"grid.webp", TestPictures::Encoded(grid, "webp")},
        {"grid.svg", QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='64' height='48'>"
                                "<rect width='64' height='48' fill='red'/></svg>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(c.name);
        TestPictures::Save(path, c.bytes);
        const TBoardPictures pictures = DecodeBoardPictures(path.toStdString(), SmallTarget());
        // Hashed from the bytes in memory, so the expected value does not rest on reading the file
        // back.
        const std::string expected =
            QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha256).toHex().toStdString();
        EXPECT_EQ(pictures.PictureHash, expected);
    }
}

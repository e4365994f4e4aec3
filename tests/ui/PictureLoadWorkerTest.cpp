// A picture load in the background gives what the window's own load gives, pixel for pixel
// and failure for failure, on the window's thread; a load asked for while one runs replaces
// it; and while a large picture decodes the window answers its events.
#include "TestPictures.h"

#include "core/error/Err.h"
#include "ui/controls/BitmapImage.h"
#include "ui/picture/LoadPictureByPiece.h"
#include "ui/picture/PictureLoadSession.h"
#include "ui/picture/PictureLoadWorker.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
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
// Shared by RequestFor and LoadBoard. The background load and the window's own load have to ask
// for the same board, or their pixels could not be compared.
constexpr int BoxWidth = 400, BoxHeight = 300, PieceWidth = 40, PieceHeight = 30;

// Runs the event loop until the condition holds or 30 seconds have passed.
bool WaitFor(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(30000);
    // processEvents does not wait for events to come, so this polls. The condition is tested
    // first, so one that already holds returns without handling an event.
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so the result is right even when the condition came true in the last round
    // before the deadline.
    return condition();
}

// The limits of 30 columns and 30 rows repeat those LoadBoard passes; change them together.
TPictureLoadRequest RequestFor(const QString& file)
{
    TPictureLoadRequest request;
    request.FileName = file;
    request.MaxWidth = BoxWidth;
    request.MaxHeight = BoxHeight;
    request.PieceWidth = PieceWidth;
    request.PieceHeight = PieceHeight;
    request.MaxColumns = 30;
    request.MaxRows = 30;
    return request;
}

// Holds either the two pictures and the counts, or Raised with a copy of Err. It keeps no pointer
// to a widget, so it outlives the window it came from.
struct TBoardLoad {
    QImage Board;
    QImage Original;
    int32_t Columns = 0;
    int32_t Rows = 0;
    bool Raised = false;
    TErr Failure;
};

// The board and the original picture as the window draws them; from `decoded` when given
// (the background load's result), else from the file.
TBoardLoad LoadBoard(const QString& file, std::optional<TDecodedPicture> decoded)
{
    QWidget parent;
    TBitmapImage* board = nullptr;
    TBitmapImage* original = nullptr;
    TBoardLoad load;
    // Lives across both loads, so the original picture is drawn from the board's decode in either
    // case.
    TPictureLoadSession session;
    // Has to come before the loads, which then find the picture in the session. A failed
    // background load is handed over in the same way and is raised from the first load that needs
    // it.
    if (decoded)
        session.Provide(std::move(*decoded));
    try {
        LoadPictureByPieceSize(&parent, 5, 5, board, file.toStdString(), true, BoxWidth, BoxHeight, PieceWidth,
                               PieceHeight, 30, 30, load.Columns, load.Rows);
        // Needs the columns and rows the first load has just returned, so the order of the two
        // cannot change.
        LoadPictureByPieceCount(&parent, 5, 5, original, file.toStdString(), true, BoxWidth / 2, BoxHeight / 2,
                                load.Columns, load.Rows);
        // The controls die with parent at the end of this function; the copies do not.
        load.Board = board->Picture().copy();
        load.Original = original->Picture().copy();
    } catch (const TRaisedErr&) {
        load.Raised = true;
        // Err is global and the next load changes it, so the failure is copied while it is still
        // this one's.
        load.Failure = Err;
    }
    return load;
}

// The worker is declared last and so destroyed first, while the lists its callback fills still
// exist.
class PictureLoadWorker : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        TestPictures::Save(path, bytes);
        return path;
    }

    // The loads delivered so far, each with the thread it was delivered on.
    std::vector<TDecodedPicture> delivered;
    // Filled together with delivered, to show that the callback runs on the window's thread and
    // not on the one that decodes.
    std::vector<QThread*> deliveredOn;
    QTemporaryDir folder;
    TPictureLoadWorker worker{[this](TDecodedPicture picture) {
        delivered.push_back(std::move(picture));
        deliveredOn.push_back(QThread::currentThread());
    }};
};
}  // namespace

TEST_F(PictureLoadWorker, a_load_gives_the_windows_own_board_and_original_pixel_for_pixel)
{
    const QImage grid = TestPictures::Grid(600, 400, 4, 3);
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
        // The fixture is shared by the cases; a picture left from the one before would end the
        // wait below at once.
        delivered.clear();
        worker.Start(RequestFor(file));
        ASSERT_TRUE(WaitFor([&] { return !delivered.empty(); }));
        ASSERT_EQ(delivered.size(), 1u);
        EXPECT_EQ(deliveredOn[0], QApplication::instance()->thread());
        EXPECT_FALSE(delivered[0].Image.isNull());
        // The picture is moved out of the list here, so what is checked on it has to be checked
        // before.
        const TBoardLoad ours = LoadBoard(file, std::move(delivered[0]));
        const TBoardLoad theirs = LoadBoard(file, std::nullopt);
        ASSERT_FALSE(ours.Raised) << ours.Failure.Description;
        ASSERT_FALSE(theirs.Raised);
        EXPECT_EQ(ours.Columns, theirs.Columns);
        EXPECT_EQ(ours.Rows, theirs.Rows);
        // QImage compares size and pixels, with no tolerance: even the JPEG files must come out
        // the same by both ways.
        EXPECT_EQ(ours.Board, theirs.Board);
        EXPECT_EQ(ours.Original, theirs.Original);
    }
}

// A failure travels as an ordinary delivery: the callback is run, and the error is raised when the
// window draws from the result. Parameters, system code and raising function must match a load
// made without the worker.
TEST_F(PictureLoadWorker, failures_reach_the_window_thread_with_the_context_of_the_windows_own_load)
{
    QByteArray jpeg = TestPictures::Encoded(TestPictures::Grid(200, 100, 4, 3), "jpeg");
    const QString files[] = {
        folder.filePath("missing.png"),
        Write("cut.jpg", jpeg.left(jpeg.size() / 2)),
        Write("text.png", "not a picture at all"),
        Write("empty.png", {}),
    };
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        delivered.clear();
        worker.Start(RequestFor(file));
        ASSERT_TRUE(WaitFor([&] { return !delivered.empty(); }));
        EXPECT_EQ(deliveredOn[0], QApplication::instance()->thread());
        // Makes sure that the failure compared below was set by LoadBoard itself.
        Err.Reset();
        const TBoardLoad ours = LoadBoard(file, std::move(delivered[0]));
        const TBoardLoad theirs = LoadBoard(file, std::nullopt);
        ASSERT_TRUE(ours.Raised);
        ASSERT_TRUE(theirs.Raised);
        EXPECT_EQ(ours.Failure.Description, theirs.Failure.Description);
        EXPECT_EQ(ours.Failure.Parameter1, file.toStdString());
        EXPECT_EQ(ours.Failure.Parameter1, theirs.Failure.Parameter1);
        EXPECT_EQ(ours.Failure.Parameter2, theirs.Failure.Parameter2);
        EXPECT_EQ(ours.Failure.SystemErrorCode, theirs.Failure.SystemErrorCode);
        EXPECT_EQ(ours.Failure.RaiseFunction, theirs.Failure.RaiseFunction);
    }
}

TEST_F(PictureLoadWorker, a_load_asked_for_while_one_runs_replaces_it_and_a_cancelled_one_is_dropped)
{
    const QByteArray png = TestPictures::Encoded(TestPictures::Grid(600, 400, 4, 3), "png");
    const QString first = Write("first.png", png);
    const QString second = Write("second.png", png);
    const QString third = Write("third.png", png);
    worker.Start(RequestFor(first));
    // No events are handled between the two calls, so the first load has no chance to be delivered
    // before it is replaced.
    worker.Start(RequestFor(second));
    ASSERT_TRUE(WaitFor([&] { return !delivered.empty(); }));
    worker.Start(RequestFor(first));
    worker.Cancel();
    // Cancel takes effect at once for the caller, even if the decode is still running on its
    // thread.
    EXPECT_FALSE(worker.Busy());
    worker.Start(RequestFor(third));
    ASSERT_TRUE(WaitFor([&] { return delivered.size() >= 2; }));
    // The first load's turn in the queue came before the second's: had it not been dropped,
    // it would have been delivered first.
    QCoreApplication::processEvents();
    ASSERT_EQ(delivered.size(), 2u);
    // The three files have the same content, so the name alone tells which load was delivered.
    EXPECT_EQ(delivered[0].FileName, second);
    EXPECT_EQ(delivered[1].FileName, third);
}

TEST_F(PictureLoadWorker, while_a_large_png_decodes_the_window_paints_and_takes_keys_under_a_busy_cursor)
{
    // Noise: no decoder shortcut, so the decode takes long next to one paint and one key.
    QImage noise(3000, 2000, QImage::Format_RGB32);
    // A fixed seed gives the same noise, and so about the same decoding work, on each run.
    QRandomGenerator random(20);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    const QString file = Write("noise.png", TestPictures::Encoded(noise, "png"));

    // Counts the paints and keys that reach it, as proof that the window's thread is free during
    // the decode.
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
    // The first paint belongs to showing the window. Waiting for it keeps it from being taken for
    // an answer to the update below.
    ASSERT_TRUE(WaitFor([&] { return window.Paints > 0; }));

    worker.Start(RequestFor(file));
    EXPECT_TRUE(worker.Busy());
    // The cursor is expected as soon as Start returns, before an event is handled.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    const int paints = window.Paints;
    window.update();
    // The event queue takes ownership of a posted event and deletes it, so it has to come from
    // new.
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
    // Also ends when the picture arrives, so a decode that wins the race is reported by the checks
    // below and not by a wait of 30 seconds.
    ASSERT_TRUE(WaitFor([&] { return (window.Paints > paints && window.Keys > 0) || !delivered.empty(); }));
    EXPECT_GT(window.Paints, paints);
    EXPECT_EQ(window.Keys, 1);
    EXPECT_TRUE(delivered.empty()) << "the decode ended before the window had answered";

    ASSERT_TRUE(WaitFor([&] { return !delivered.empty(); }));
    EXPECT_FALSE(worker.Busy());
    // The override is application-wide; if it stayed, the busy cursor would remain after the load.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The image arrives in the size of the board this request leads to, not in the 3000 x 2000 of
    // the file.
    EXPECT_EQ(delivered[0].Image.size(), BoardSizeFor(RequestFor(file), QSize(3000, 2000)));
}

// A picture of 96 million pixels handed to the real game while a game is in play: the save
// question comes before its decode, a drag held by real pointer events while it decodes sees
// no change of the board (the new game comes after the release), and a close during such a
// decode ends the process at once, with the options and the resume file written; a close
// during the decode of the resumed game keeps that game for the next start.
#include "Desktop.h"
#include "GameInstall.h"
#include "SavedGame.h"
#include "ScreenBoard.h"
#include "ToolRun.h"
#include "VirtualDisplay.h"
#include "WaitFor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {
constexpr int StartTimeoutMs = 60000;  // a sanitized build starts slowly on a busy machine
constexpr int LoadTimeoutMs = 120000;  // the large picture's decode, in that build
// Off the window: no hover on the pictures while the screen is read, and a held drag's
// picture, which the window clips, out of sight.
const QPoint Outside(2, 2);
// The large picture: 8,000 x 12,000, portrait, so that its board (3 columns of 5 chosen)
// tells it from the small landscape one (5 columns); 16 bits a channel and interlaced, which
// is decoded whole before it is scaled: seconds even on a fast machine. Its colours go from
// top to bottom only: it is only ever looked at in order.
constexpr int LargeWidth = 8000;
constexpr int LargeHeight = 12000;
// Its decoded pixels alone, at four bytes each at least: what the game's memory must grow by
// while it decodes, and must not grow by while the question waits.
constexpr qint64 LargeDecodeKb = qint64(LargeWidth) * LargeHeight * 4 / 1024;


// The test's colour ramp (ScreenBoard.h) at any size: every cell of the board read back.
QImage Ramp(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(40 + 200 * x / width, 40 + 200 * y / height, TestPicture::Blue);
    }
    return picture;
}

// The peak of the process's resident memory so far, in kB (0 when it cannot be read).
qint64 PeakMemoryKb(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpressionMatch peak = QRegularExpression("VmHWM:\\s*(\\d+) kB").match(status.readAll());
    return peak.hasMatch() ? peak.captured(1).toLongLong() : 0;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool AllInPlace(const TScreenBoard& board)
{
    for (TFrameColour frame : board.PuzzleFrames)
        if (frame != TFrameColour::Yellow)
            return false;
    return true;
}
}  // namespace

class LongLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char* tool : {"Xvfb", "xdotool", "import", "convert"})
            if (FindProgram(tool).isEmpty())
                MissingTools += QString(MissingTools.isEmpty() ? "" : ", ") + tool;
        if (!MissingTools.isEmpty())
            return;
        Pictures = std::make_unique<QTemporaryDir>();
        const TToolResult made = RunTool(FindProgram("convert"),
                                         {"-size", QString("%1x%2").arg(LargeWidth).arg(LargeHeight),
                                          QString("gradient:rgb(200,40,%1)-rgb(40,220,%1)").arg(TestPicture::Blue),
                                          "-depth", "16", "-interlace", "PNG", Large()},
                                         QProcessEnvironment::systemEnvironment(), 120000);
        if (!made.Ok())
            PictureFailure = "ImageMagick made no large picture: " + made.Errors;
        if (!Ramp(640, 480).save(Small()))
            PictureFailure = "cannot write the small picture";
    }

    static void TearDownTestSuite() { Pictures.reset(); }

    void SetUp() override
    {
        if (!MissingTools.isEmpty())
            GTEST_SKIP() << "long loads in the real game need " << MissingTools.toStdString();
        ASSERT_TRUE(PictureFailure.isEmpty()) << PictureFailure.toStdString();
        ASSERT_TRUE(Install.Ready()) << Install.Failure().toStdString();
        ASSERT_TRUE(Display.Start()) << Display.Failure().toStdString();
        const QString test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        Screen = std::make_unique<TDesktop>(Display.Name(), Display.ToolEnvironment(),
                                            QString(MOSAVEL_E2E_SHOTS) + "/" + test);
    }

    static QString Large() { return Pictures->filePath("Large.png"); }
    static QString Small() { return Pictures->filePath("Small.png"); }

    unsigned long StartGame(const QStringList& arguments, const QString& caption)
    {
        Game = std::make_unique<TGameRun>(Install, Display.Name(), arguments);
        EXPECT_TRUE(Game->Started());
        const std::optional<unsigned long> window = Screen->WaitForWindow(caption, StartTimeoutMs);
        EXPECT_TRUE(window) << "no game window; the game wrote:\n" << Game->Output().toStdString();
        if (!window)
            return 0;
        EXPECT_TRUE(Screen->Focus(*window));
        return *window;
    }

    // A second start handing the running game a file, as a file manager does; it ends at once.
    void HandOver(const QString& file)
    {
        TGameRun second(Install, Display.Name(), {file});
        ASSERT_TRUE(second.WaitForExit(StartTimeoutMs)) << "the second start kept running";
        EXPECT_EQ(second.ExitCode(), 0) << second.Output().toStdString();
    }

    std::optional<TScreenBoard> ReadBoard(unsigned long window, const QString& shotName)
    {
        QString why;
        return ReadScreenBoard(Screen->Screenshot(shotName), Screen->WindowGeometry(window), &why);
    }

    std::optional<TScreenBoard> WaitForBoard(unsigned long window, const QString& shotName,
                                             const std::function<bool(const TScreenBoard&)>& condition,
                                             int timeoutMs)
    {
        std::optional<TScreenBoard> found;
        Screen->MovePointer(Outside);
        WaitFor(
            [&] {
                const std::optional<TScreenBoard> board = ReadBoard(window, shotName);
                if (board && condition(*board))
                    found = board;
                return found.has_value();
            },
            timeoutMs);
        return found;
    }

    static inline std::unique_ptr<QTemporaryDir> Pictures;
    static inline QString MissingTools;
    static inline QString PictureFailure;
    TGameInstall Install;
    TVirtualDisplay Display;
    std::unique_ptr<TDesktop> Screen;
    std::unique_ptr<TGameRun> Game;
};

TEST_F(LongLoad, the_question_comes_before_the_decode_and_a_held_drag_sees_no_change)
{
    ASSERT_TRUE(Install.WriteOptions({"ColumnsCount=5", "RowsCount=5", "LightGrid=FALSE", "PictureTitle=" + Small(),
                                      "AllowFlip=FALSE"}));
    const unsigned long window = StartGame({}, "Mosavel game");
    ASSERT_NE(window, 0u);
    const auto small = [](const TScreenBoard& board) { return board.Puzzle.Columns == 5; };
    const auto large = [](const TScreenBoard& board) { return board.Puzzle.Columns == 3 && AllInPlace(board); };

    // A shuffled game, modified: the next picture asks first.
    ASSERT_TRUE(Screen->Key("ctrl+F5"));
    ASSERT_TRUE(WaitForBoard(window, "01-small-in-order", small, LoadTimeoutMs));
    ASSERT_TRUE(Screen->Key("alt+a"));
    ASSERT_TRUE(WaitForBoard(window, "02-shuffled", [&](const TScreenBoard& board) { return small(board) && !AllInPlace(board); },
                             LoadTimeoutMs));

    // The question while nothing is decoded: the memory stays below the decoded picture's
    // size as long as it waits for its answer, and grows by it once answered.
    const qint64 before = PeakMemoryKb(Game->ProcessId());
    ASSERT_GT(before, 0);
    ASSERT_NO_FATAL_FAILURE(HandOver(Large()));
    const auto question = Screen->WaitForWindow("Query", StartTimeoutMs);
    ASSERT_TRUE(question) << "no save question for the handed picture";
    Screen->Screenshot("03-question");
    QThread::sleep(4);
    EXPECT_LT(PeakMemoryKb(Game->ProcessId()) - before, LargeDecodeKb / 2)
        << "the picture was decoded while the question waited";
    ASSERT_TRUE(Screen->Focus(*question));
    QElapsedTimer decode;
    decode.start();
    ASSERT_TRUE(Screen->Key("Escape"));  // Cancel: do not save
    ASSERT_TRUE(WaitForBoard(window, "04-large-in-order", large, LoadTimeoutMs));
    const qint64 decodeMs = decode.elapsed();
    std::fprintf(stderr, "The large picture's load took %lld ms.\n", static_cast<long long>(decodeMs));
    EXPECT_GT(PeakMemoryKb(Game->ProcessId()) - before, LargeDecodeKb * 3 / 4)
        << "the picture was not decoded whole after the answer: the memory check above proves nothing";

    // The small picture again, shuffled; then the large one with a drag held across its decode.
    ASSERT_NO_FATAL_FAILURE(HandOver(Small()));
    ASSERT_TRUE(WaitForBoard(window, "05-small-again", [&](const TScreenBoard& board) { return small(board) && AllInPlace(board); },
                             LoadTimeoutMs));
    ASSERT_TRUE(Screen->Focus(window));
    ASSERT_TRUE(Screen->Key("alt+a"));
    const auto shuffled = WaitForBoard(
        window, "06-shuffled-again", [&](const TScreenBoard& board) { return small(board) && !AllInPlace(board); },
        LoadTimeoutMs);
    ASSERT_TRUE(shuffled);
    std::vector<int> outOfPlace;
    for (int n = 0; n < shuffled->CellCount(); ++n)
        if (shuffled->PuzzleFrames[n] != TFrameColour::Yellow)
            outOfPlace.push_back(n);
    ASSERT_GE(outOfPlace.size(), 2u);
    const int from = outOfPlace.front();
    const int to = outOfPlace.back();
    const TScreenGrid& grid = shuffled->Puzzle;
    const QPoint fromPoint = grid.Centre(from % grid.Columns, from / grid.Columns);
    const QPoint toPoint = grid.Centre(to % grid.Columns, to / grid.Columns);

    ASSERT_NO_FATAL_FAILURE(HandOver(Large()));
    const auto again = Screen->WaitForWindow("Query", StartTimeoutMs);
    ASSERT_TRUE(again) << "no save question for the handed picture";
    ASSERT_TRUE(Screen->Focus(*again));
    ASSERT_TRUE(Screen->Key("Escape"));
    ASSERT_TRUE(Screen->WaitForNoWindow("Query"));
    // The piece taken up and carried off the window, the button held for twice the decode
    // and more: the decode ends under the drag.
    ASSERT_TRUE(Screen->Press(fromPoint));
    ASSERT_TRUE(Screen->MoveHeld(fromPoint, Outside));
    QElapsedTimer held;
    held.start();
    int looks = 0;
    while (held.elapsed() < 2 * decodeMs + 3000) {
        const std::optional<TScreenBoard> board = ReadBoard(window, QString("07-held-%1").arg(looks, 2, 10, QChar('0')));
        ++looks;
        ASSERT_TRUE(board) << "the board was not found under the held drag";
        EXPECT_EQ(board->Signatures, shuffled->Signatures) << "the board changed under the held drag";
        EXPECT_FALSE(Screen->WaitForWindow("Query", 0)) << "a question came during the drag";
        QThread::msleep(300);
    }
    EXPECT_GE(looks, 3);
    ASSERT_TRUE(Screen->MoveHeld(Outside, toPoint));
    ASSERT_TRUE(Screen->Release(toPoint));
    ASSERT_TRUE(WaitForBoard(window, "08-large-after-release", large, LoadTimeoutMs))
        << "the new game did not come after the release";

    // The drop went to the game it was made on: an undo brings that game back with the move.
    ASSERT_TRUE(Screen->Focus(window));
    ASSERT_TRUE(Screen->Key("BackSpace"));
    std::vector<uint64_t> moved = shuffled->Signatures;
    std::swap(moved[from], moved[to]);
    EXPECT_TRUE(WaitForBoard(window, "09-undone", [&](const TScreenBoard& board) { return board.Signatures == moved; },
                             LoadTimeoutMs))
        << "the game before the load does not hold the move of the drag";
}

// How soon the process must be gone after a close during the decode: the close writes two
// small files (the options and the resume file) and ends. A process that waited for the decode
// would end only when the decode does, which the test measures first (seconds in this build),
// so that half a second lies between the two with room on both sides; the test says so when
// the machine decodes too fast to tell them apart.
constexpr int CloseBoundMs = 500;
constexpr int DecodeNeededMs = 3 * CloseBoundMs;

TEST_F(LongLoad, a_close_during_the_decode_ends_the_process_at_once_with_the_options_and_the_game_kept)
{
    const QString saved = Install.PicturePath("Saved.mvg");
    ASSERT_TRUE(WriteFile(saved, SavedGameText(Small())));
    ASSERT_TRUE(Install.WriteOptions({"ColumnsCount=5", "RowsCount=5", "PictureTitle=" + Small()}));
    const QString savedCaption = "Mosavel - " + QRegularExpression::escape(saved);
    const unsigned long window = StartGame({saved}, savedCaption);
    ASSERT_NE(window, 0u);

    // How long the large picture takes here: handed over, until its game is on show.
    QElapsedTimer decode;
    decode.start();
    ASSERT_NO_FATAL_FAILURE(HandOver(Large()));
    ASSERT_TRUE(Screen->WaitForWindowName(window, "Mosavel", LoadTimeoutMs));
    const qint64 decodeMs = decode.elapsed();
    std::fprintf(stderr, "The large picture's load took %lld ms.\n", static_cast<long long>(decodeMs));
    ASSERT_GE(decodeMs, DecodeNeededMs) << "the picture decodes too fast here for the close's bound to mean anything";

    // The saved game again (nothing to ask: the picture's game is in order), then the large
    // picture once more, and the close while it decodes.
    ASSERT_NO_FATAL_FAILURE(HandOver(saved));
    ASSERT_TRUE(Screen->WaitForWindow(savedCaption, LoadTimeoutMs));
    const QByteArray optionsBefore = ReadFile(Install.OptionsPath());
    decode.restart();
    ASSERT_NO_FATAL_FAILURE(HandOver(Large()));
    QThread::msleep(200);
    ASSERT_EQ(Screen->WindowName(window), "Mosavel - " + saved) << "the large picture came before the close";
    ASSERT_LT(decode.elapsed() + CloseBoundMs, decodeMs) << "too late a close to tell anything";
    QElapsedTimer closing;
    closing.start();
    ASSERT_TRUE(Screen->RequestClose(window));
    ASSERT_TRUE(Game->WaitForExit(LoadTimeoutMs));
    const qint64 closeMs = closing.elapsed();
    EXPECT_LT(closeMs, CloseBoundMs) << "the close waited for the decode";
    EXPECT_FALSE(Game->Crashed()) << Game->Output().toStdString();
    EXPECT_EQ(Game->ExitCode(), 0) << Game->Output().toStdString();

    // Written first: the options of the close (the last game is the saved one) and the game on
    // show for the next start, which resumes it.
    const QByteArray options = ReadFile(Install.OptionsPath());
    EXPECT_NE(options, optionsBefore);
    EXPECT_TRUE(options.contains(("LastGameTitle=" + saved).toUtf8())) << options.toStdString();
    const QByteArray resume = ReadFile(QDir(Install.ProgramDirectory()).filePath("Resume.mvg"));
    EXPECT_TRUE(resume.contains("MovesCount=4")) << resume.toStdString();
    EXPECT_TRUE(resume.contains(("PictureTitle=" + Small()).toUtf8()));
    const unsigned long resumed = StartGame({}, savedCaption);
    EXPECT_NE(resumed, 0u) << "the game on show at the close did not resume";
}

TEST_F(LongLoad, a_close_during_the_decode_of_the_resumed_game_keeps_that_game)
{
    // A game on the large picture in play, killed: the resume file holds it.
    ASSERT_TRUE(Install.WriteOptions({"ColumnsCount=5", "RowsCount=5", "PictureTitle=" + Large()}));
    const QString resumePath = QDir(Install.ProgramDirectory()).filePath("Resume.mvg");
    unsigned long window = StartGame({}, "Mosavel game");
    ASSERT_NE(window, 0u);
    QElapsedTimer decode;
    decode.start();
    ASSERT_TRUE(Screen->Key("ctrl+F5"));
    ASSERT_TRUE(Screen->WaitForWindowName(window, "Mosavel", LoadTimeoutMs));
    const qint64 decodeMs = decode.elapsed();
    ASSERT_GE(decodeMs, DecodeNeededMs) << "the picture decodes too fast here for the close's bound to mean anything";
    ASSERT_TRUE(Screen->Key("alt+a"));
    ASSERT_TRUE(WaitFor([&] { return ReadFile(resumePath).contains("Phase=P"); }, LoadTimeoutMs));
    QThread::msleep(500);  // past the write of the shuffle, had another been asked for
    Game.reset();  // SIGKILL
    const QByteArray kept = ReadFile(resumePath);
    ASSERT_TRUE(kept.contains("Phase=P"));

    // The next start decodes the resumed game's picture after its first paint; closed meanwhile.
    window = StartGame({}, "Mosavel game");
    ASSERT_NE(window, 0u);
    QElapsedTimer closing;
    closing.start();
    ASSERT_TRUE(Screen->RequestClose(window));
    ASSERT_TRUE(Game->WaitForExit(LoadTimeoutMs));
    EXPECT_LT(closing.elapsed(), CloseBoundMs) << "the close waited for the decode";
    EXPECT_EQ(Game->ExitCode(), 0) << Game->Output().toStdString();
    EXPECT_EQ(ReadFile(resumePath), kept) << "the resumed game's only copy was changed before it was on show";

    // So the start after that still resumes it.
    window = StartGame({}, "Mosavel game|Mosavel");
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(Screen->WaitForWindowName(window, "Mosavel", LoadTimeoutMs)) << "the game was not resumed";
    const auto board = WaitForBoard(
        window, "resumed", [](const TScreenBoard& shown) { return shown.Puzzle.Columns == 3 && !AllInPlace(shown); },
        LoadTimeoutMs);
    EXPECT_TRUE(board) << "the resumed board is not the shuffled game";
}

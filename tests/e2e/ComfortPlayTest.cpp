// Play comfort on a real X server under a real window manager (openbox): the window keeps its
// designed outer bounds once the frame is known, a 5 x 5 game is solved with the keyboard
// alone after the window was resized (the same map fitted anew) and the banner shows, and at
// QT_SCALE_FACTOR=2 the board shows the screen's own device pixels.
#include "Desktop.h"
#include "GameInstall.h"
#include "ScreenBoard.h"
#include "ToolRun.h"
#include "VirtualDisplay.h"
#include "WaitFor.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMargins>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {
constexpr int StartTimeoutMs = 60000;
constexpr int ChangeTimeoutMs = 30000;
const QString StartCaption = "Mosavel game";
// BannerPixels compares with this colour exactly, so blended edge pixels do not count.
const QRgb BannerColour = qRgb(255, 250, 225);

// The piece that the test's game file puts in cell n of a 5 x 5 board: every piece once,
// all but one out of place.
int StoredPiece(int n)
{
    // 7 and 25 share no factor, so the 25 cells get 25 different pieces: cell 0 gets 3, cell 1
    // gets 10. Only cell 12 keeps its own, as 12 * 7 + 3 = 87 and 87 % 25 = 12.
    return (n * 7 + 3) % 25;
}

// Runs the game under openbox on a virtual display of its own. A test calls StartScreen first,
// because StartGame needs its Display and Screen, and then works with the window id that StartGame
// returns. A test going through several screen sizes calls TearDown after each one, and gtest
// calls it once more at the end.
class ComfortPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip leaves SetUp at the first tool not found. The test body is then not run, but
        // TearDown still is, with the pointers null.
        for (const char* tool : {"Xvfb", "xdotool", "import", "openbox", "xprop", "xwininfo"})
            if (FindProgram(tool).isEmpty())
                GTEST_SKIP() << "comfort play needs " << tool << " (tools/install-deps installs it)";
        ASSERT_TRUE(Install.Ready()) << Install.Failure().toStdString();
    }

    void TearDown() override
    {
        // The game goes first, then the window manager, then the display both are connected to.
        // The game is killed rather than asked to close, so it gets no chance to end normally.
        if (Game && Game->state() != QProcess::NotRunning) {
            Game->kill();
            Game->waitForFinished(5000);
        }
        if (WindowManager && WindowManager->state() != QProcess::NotRunning) {
            WindowManager->terminate();
            if (!WindowManager->waitForFinished(5000))
                WindowManager->kill();
            // Waits for the end after a kill; when openbox already ended on terminate, this
            // returns at once.
            WindowManager->waitForFinished(2000);
        }
        if (Display)
            Display->Stop();
    }

    // A screen of that size with openbox managing it.
    void StartScreen(int width, int height)
    {
        Display = std::make_unique<TVirtualDisplay>();
        ASSERT_TRUE(Display->Start(width, height)) << Display->Failure().toStdString();
        WindowManager = std::make_unique<QProcess>();
        WindowManager->setProcessEnvironment(Display->ToolEnvironment());
        WindowManager->setProcessChannelMode(QProcess::MergedChannels);
        WindowManager->start(FindProgram("openbox"), {"--sm-disable"});
        ASSERT_TRUE(WindowManager->waitForStarted(10000));
        // A started process does not yet manage the screen. The window manager sets this property
        // on the root window when it takes over; a game window shown earlier could appear without
        // a frame.
        const bool managed = WaitFor(
            [&] {
                const TToolResult check =
                    RunTool(FindProgram("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}, Display->ToolEnvironment());
                return check.Ok() && check.Output.contains("window id");
            },
            20000);
        ASSERT_TRUE(managed) << "openbox did not take the screen";
        const QString test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Screenshots go to a folder named after the test, so file names need to differ only
        // within one test.
        Screen = std::make_unique<TDesktop>(Display->Name(), Display->ToolEnvironment(),
                                            QString(MOSAVEL_E2E_SHOTS) + "/" + test);
    }

    // Returns 0 when no window appears, so callers must check. It uses EXPECT because gtest's
    // ASSERT macros work only in functions returning void.
    unsigned long StartGame(double scale = 1.0)
    {
        QProcessEnvironment environment = Install.Environment(Display->Name());
        if (scale != 1.0)
            environment.insert("QT_SCALE_FACTOR", QString::number(scale));
        // Every screen starts anew: the game the previous screen's kill left is not resumed.
        QFile::remove(QDir(Install.ProgramDirectory()).filePath("Resume.mvg"));
        Game = std::make_unique<QProcess>();
        Game->setProcessEnvironment(environment);
        Game->setWorkingDirectory(Install.HomeDirectory());
        Game->setProcessChannelMode(QProcess::MergedChannels);
        // With the channels merged, both output streams go to this file. Nobody reads a pipe here,
        // and a full one could block the game. Each start overwrites the file.
        Game->setStandardOutputFile(Install.HomeDirectory() + "/comfort-game.out");
        Game->start(Install.ProgramPath(), {});
        EXPECT_TRUE(Game->waitForStarted(10000));
        const std::optional<unsigned long> window = Screen->WaitForWindow(StartCaption, StartTimeoutMs);
        EXPECT_TRUE(window) << "no game window";
        if (!window)
            return 0;
        // A window just found may not accept the focus yet, so it is tried again for up to ten
        // seconds.
        EXPECT_TRUE(WaitFor([&] { return Screen->Focus(*window); }, 10000));
        return *window;
    }

    // The frame openbox put around the window: left, right, top, bottom.
    QMargins FrameOf(unsigned long window) const
    {
        // xprop prints a line ending in, say, "= 1, 1, 20, 5". Without the property there is no
        // equals sign, the list stays empty and null margins come back, which callers take as "no
        // frame yet".
        const TToolResult extents = RunTool(FindProgram("xprop"), {"-id", QString::number(window), "_NET_FRAME_EXTENTS"},
                                            Display->ToolEnvironment());
        const QString values = extents.Output.section('=', 1).trimmed();
        const QStringList parts = values.split(',', Qt::SkipEmptyParts);
        if (!extents.Ok() || parts.size() != 4)
            return {};
        // The property's order is left, right, top, bottom, but QMargins takes left, top, right,
        // bottom, hence the indices 0, 2, 1, 3.
        return QMargins(parts[0].trimmed().toInt(), parts[2].trimmed().toInt(), parts[1].trimmed().toInt(),
                        parts[3].trimmed().toInt());
    }

    // The client window's place on the screen (xwininfo's absolute place: a reparented
    // window's own coordinates are its frame's).
    QRect ClientOf(unsigned long window) const
    {
        const TToolResult info =
            RunTool(FindProgram("xwininfo"), {"-id", QString::number(window)}, Display->ToolEnvironment());
        int values[4] = {0, 0, 0, 0};
        const char* keys[4] = {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"};
        // Keys are matched at the start of the trimmed line, so "Border width:" is not taken for
        // "Width:". The value is what follows the first colon.
        for (const QString& line : info.Output.split('\n'))
            for (int i = 0; i < 4; ++i)
                if (line.trimmed().startsWith(keys[i]))
                    values[i] = line.section(':', 1).trimmed().toInt();
        return info.Ok() ? QRect(values[0], values[1], values[2], values[3]) : QRect();
    }

    QRect OuterOf(unsigned long window) const
    {
        // Until the frame is known the margins are null and this equals the client area.
        return ClientOf(window).marginsAdded(FrameOf(window));
    }

    // The designed outer bounds on a work area of that size, as the game's layout gives them.
    static QRect DesignedBounds(int width, int height)
    {
        // The product is cut to whole pixels before the minimum applies. 1024 x 768 gives 972 x
        // 729 at 26, 19; 800 x 600 gives 760 x 570 at 20, 15.
        const int w = std::max(int(width * 0.95), 760);
        const int h = std::max(int(height * 0.95), 540);
        return QRect((width - w) / 2, (height - h) / 2, w, h);
    }

    // Writes a game file of a 5 x 5 board holding StoredPiece(n) in cell n, and the options
    // that make it the last game.
    void WriteFiveByFiveGame(const QString& picture)
    {
        const QString game = Install.GamePath("five.mvg");
        QFile file(game);
        QDir().mkpath(QFileInfo(game).path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QString text = "[MosavelGame]\r\nColumnsCount=5\r\nRowsCount=5\r\nLightGrid=FALSE\r\nPictureTitle=" + picture +
                       "\r\nResultedColumns=5\r\nResultedRows=5\r\nMovesCount=0\r\nWrongMoves=0\r\n[Map]\r\n";
        // C and R hold the column and row where the piece belongs, not those of cell n. Cell 1
        // holds piece 10, so C1=0 and R1=2.
        for (int n = 0; n < 25; ++n)
            text += QString("C%1=%2\r\nR%1=%3\r\nFH%1=FALSE\r\nFV%1=FALSE\r\n")
                        .arg(n)
                        .arg(StoredPiece(n) % 5)
                        .arg(StoredPiece(n) / 5);
        file.write(text.toUtf8());
        // Closing writes out buffered text, so the file is complete before the game starts.
        file.close();
        ASSERT_TRUE(Install.WriteOptions({"LastGameTitle=" + game, "PictureTitle=" + picture}));
    }

    int BannerPixels(const QImage& shot, const QRect& area) const
    {
        // Looks at every second pixel in both directions, about a quarter of the area. Clipping to
        // the shot keeps pixel() in range, and a null image gives 0.
        int count = 0;
        for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), shot.height() - 1); y += 2)
            for (int x = std::max(area.left(), 0); x <= std::min(area.right(), shot.width() - 1); x += 2)
                count += shot.pixel(x, y) == BannerColour;
        return count;
    }

    // Members are destroyed in reverse order: Screen and the two processes go before Display, and
    // Install goes last.
    TGameInstall Install;
    std::unique_ptr<TVirtualDisplay> Display;
    std::unique_ptr<QProcess> WindowManager;
    std::unique_ptr<QProcess> Game;
    std::unique_ptr<TDesktop> Screen;
};

TEST_F(ComfortPlay, the_framed_window_keeps_its_designed_bounds_inside_the_work_area)
{
    // The first size takes 95 percent in both directions; on the second, 95 percent of the width
    // is just the minimum of 760.
    const struct {
        int width, height;
    } screens[] = {{1024, 768}, {800, 600}};
    for (const auto& size : screens) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        StartScreen(size.width, size.height);
        const unsigned long window = StartGame();
        ASSERT_NE(window, 0u);
        const QRect designed = DesignedBounds(size.width, size.height);
        QRect outer;
        // The window first appears without its frame and is adjusted afterwards, so this polls
        // until the frame exists and the outer size fits within one pixel. The last outer value
        // stays for the checks and the message below.
        const bool placed = WaitFor(
            [&] {
                outer = OuterOf(window);
                return !FrameOf(window).isNull() && std::abs(outer.width() - designed.width()) <= 1 &&
                       std::abs(outer.height() - designed.height()) <= 1;
            },
            ChangeTimeoutMs);
        Screen->Screenshot(QString("window-%1x%2").arg(size.width).arg(size.height));
        EXPECT_EQ(outer.topLeft(), designed.topLeft());
        EXPECT_TRUE(placed) << "outer " << outer.width() << " x " << outer.height() << " at " << outer.x() << ","
                            << outer.y() << ", designed " << designed.width() << " x " << designed.height();
        EXPECT_TRUE(QRect(0, 0, size.width, size.height).contains(outer))
            << outer.x() << "," << outer.y() << " " << outer.width() << " x " << outer.height();
        // Ends this screen's programs before StartScreen replaces the objects that hold them.
        TearDown();
    }
}

TEST_F(ComfortPlay, keyboard_alone_solves_a_resized_five_by_five_game_and_the_banner_shows)
{
    StartScreen(TVirtualDisplay::ScreenWidth, TVirtualDisplay::ScreenHeight);
    const QString picture = Install.PicturePath("ramp.png");
    ASSERT_TRUE(TestPicture::Draw().save(picture));
    WriteFiveByFiveGame(picture);
    const unsigned long window = StartGame();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(Screen->Key("ctrl+z"));  // Load last game

    std::optional<TScreenBoard> loaded;
    QString why;
    ASSERT_TRUE(WaitFor(
        [&] {
            // The pointer rests in the corner, so that it does not lie over the board in the shot.
            Screen->MovePointer(QPoint(2, 2));
            loaded = ReadScreenBoard(Screen->Screenshot("01-loaded"), Screen->WindowGeometry(window), &why);
            return loaded && loaded->Puzzle.Columns == 5 && loaded->Puzzle.Rows == 5;
        },
        ChangeTimeoutMs))
        << "the 5 x 5 game did not show: " << why.toStdString();
    // A yellow frame marks a piece in its own cell, so this list shows which cells are solved.
    auto yellowCells = [](const TScreenBoard& board) {
        std::vector<int> cells;
        for (int n = 0; n < board.CellCount(); ++n)
            if (board.PuzzleFrames[n] == TFrameColour::Yellow)
                cells.push_back(n);
        return cells;
    };
    // Cell 12 is the one StoredPiece leaves in place; any other list means the map was read
    // differently.
    EXPECT_EQ(yellowCells(*loaded), std::vector<int>{12});

    // The window made smaller: the same grid and the same map, fitted to the smaller board.
    const QRect before = Screen->WindowGeometry(window);
    ASSERT_TRUE(RunTool(FindProgram("xdotool"),
                        {"windowsize", QString::number(window), QString::number(before.width() - 120),
                         QString::number(before.height() - 100)},
                        Display->ToolEnvironment())
                    .Ok());
    std::optional<TScreenBoard> refitted;
    ASSERT_TRUE(WaitFor(
        [&] {
            Screen->MovePointer(QPoint(2, 2));
            refitted = ReadScreenBoard(Screen->Screenshot("02-resized"), Screen->WindowGeometry(window), &why);
            // The changed size is part of the condition because a shot taken before the resize
            // also shows a 5 x 5 board.
            return refitted && refitted->Puzzle.Columns == 5 && refitted->Puzzle.Rows == 5 &&
                   refitted->Puzzle.Area.size() != loaded->Puzzle.Area.size();
        },
        ChangeTimeoutMs))
        << "the board was not fitted anew: " << why.toStdString();
    EXPECT_LT(refitted->Puzzle.Area.width(), loaded->Puzzle.Area.width());
    EXPECT_EQ(yellowCells(*refitted), std::vector<int>{12});

    // Solved with the arrows and Enter alone, from the cursor's start at the top left.
    std::vector<int> pieces(25);
    // A model of the board, swapped along with every move, which saves reading the screen between
    // moves. It holds only while each key press has its expected effect.
    for (int n = 0; n < 25; ++n)
        pieces[n] = StoredPiece(n);
    int cursor = 0;
    // Cells are numbered row * 5 + column. Columns are walked first, then rows: from cell 0 to
    // cell 16 it takes one Right and three Down. The cursor keeps its place between calls.
    auto walkTo = [&](int cell) {
        while (cursor % 5 < cell % 5) {
            ASSERT_TRUE(Screen->Key("Right"));
            ++cursor;
        }
        while (cursor % 5 > cell % 5) {
            ASSERT_TRUE(Screen->Key("Left"));
            --cursor;
        }
        while (cursor / 5 < cell / 5) {
            ASSERT_TRUE(Screen->Key("Down"));
            cursor += 5;
        }
        while (cursor / 5 > cell / 5) {
            ASSERT_TRUE(Screen->Key("Up"));
            cursor -= 5;
        }
    };
    // Cells before target are already solved, so the piece is found further on and solved cells
    // are not disturbed. For target 0 the piece lies in cell 21: one Right, four Down, Enter, back
    // to cell 0, Enter. The piece 3 that lay there moves to cell 21.
    for (int target = 0; target < 25; ++target) {
        if (pieces[target] == target)
            continue;
        const int from = int(std::find(pieces.begin(), pieces.end(), target) - pieces.begin());
        walkTo(from);
        ASSERT_TRUE(Screen->Key("Return"));
        walkTo(target);
        ASSERT_TRUE(Screen->Key("Return"));
        std::swap(pieces[from], pieces[target]);
    }
    QImage shot;
    const QRect area = Screen->WindowGeometry(window);
    EXPECT_TRUE(WaitFor(
        [&] {
            shot = Screen->Screenshot("03-solved");
            // Every second pixel is counted each way, so 1500 hits stand for roughly 6000 pixels
            // of banner background.
            return BannerPixels(shot, area) > 1500;
        },
        ChangeTimeoutMs))
        << "no banner after the last piece";
}

TEST_F(ComfortPlay, the_board_shows_the_screens_device_pixels_at_every_scale)
{
    // Noise: neighbouring device pixels differ as much as pixels two apart, unless the picture
    // was drawn at half the resolution and enlarged.
    QImage noise(2400, 1800, QImage::Format_RGB32);
    // The fixed seed gives the same noise on every run.
    QRandomGenerator random(19);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    const QString picture = Install.PicturePath("noise.png");
    // PNG keeps each pixel exactly; a lossy format would smooth the noise that the test measures.
    ASSERT_TRUE(noise.save(picture));
    ASSERT_TRUE(Install.WriteOptions({"ColumnsCount=5", "RowsCount=5", "PictureTitle=" + picture}));

    // 1920 x 1080 at scale 2 leaves 960 x 540 logical pixels, exactly the minimum window height,
    // so this case has no room to spare.
    const struct {
        int width, height;
        double scale;
    } screens[] = {{800, 600, 1.0}, {1920, 1080, 2.0}, {2560, 1440, 2.0}};
    for (const auto& size : screens) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + " at " +
                     std::to_string(size.scale));
        StartScreen(size.width, size.height);
        const unsigned long window = StartGame(size.scale);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(Screen->Key("ctrl+F5"));
        ASSERT_TRUE(Screen->WaitForWindowName(window, "Mosavel", ChangeTimeoutMs));
        // The X tools report device pixels, while the layout works in logical ones, hence the
        // division and multiplications by the scale below.
        const QRect client = ClientOf(window);
        const QRect outer = OuterOf(window);
        EXPECT_TRUE(QRect(0, 0, size.width, size.height).contains(outer));
        // A band inside the board: right of the left pane, below the menu and the box's title.
        const int logicalWidth = int(client.width() / size.scale);
        // The same rule as the pane layout: 35 percent of the width less 5, but at least 320. With
        // 320 the band starts 365 logical pixels from the left, which is 730 device pixels at
        // scale 2, and measures 240 x 120 there.
        const int leftPane = std::max(320, int(logicalWidth * 0.35 - 5));
        const QRect band(client.x() + int((leftPane + 15 + 30) * size.scale), client.y() + int(90 * size.scale),
                         int(120 * size.scale), int(60 * size.scale));
        double near = 0, apart = 0;
        const bool drawn = WaitFor(
            [&] {
                Screen->MovePointer(QPoint(1, 1));
                const QImage shot =
                    Screen->Screenshot(QString("board-%1x%2-scale-%3").arg(size.width).arg(size.height).arg(size.scale));
                // Reset on each try, or sums from a shot taken before the board was drawn would
                // count too.
                near = apart = 0;
                for (int y = band.top(); y <= band.bottom(); ++y)
                    for (int x = band.left(); x + 2 <= band.right(); ++x) {
                        near += std::abs(qGreen(shot.pixel(x, y)) - qGreen(shot.pixel(x + 1, y)));
                        apart += std::abs(qGreen(shot.pixel(x, y)) - qGreen(shot.pixel(x + 2, y)));
                    }
                // In noise at full resolution both sums are about equal, a ratio near 1. Doubling
                // each pixel makes every other neighbouring pair identical, a ratio near 0.5, so
                // 0.85 separates the two. The first test prevents a division by zero, and the last
                // one, a mean difference above 4, rejects a plain surface without the picture.
                return apart > 0 && near / apart > 0.85 && apart / (band.width() * band.height()) > 4;
            },
            ChangeTimeoutMs);
        EXPECT_TRUE(drawn) << "neighbouring pixels differ " << near << " against " << apart
                           << " two apart: the board is not at device resolution";
        TearDown();
    }
}
}  // namespace

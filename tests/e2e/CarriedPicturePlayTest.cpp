// The real game in a real X server: a game saved with its picture (Shift+S), the picture then
// deleted, resumed and loaded with the same board; the thumbnailer drawing it from the picture
// it carries; a damaged picture section reported with nothing changed on screen. And the first
// start: the sample pictures on the empty board, a click on one showing it as Load picture (F5)
// with that file shows it.

#include "Desktop.h"
#include "GameInstall.h"
#include "ScreenBoard.h"
#include "ToolRun.h"
#include "VirtualDisplay.h"
#include "WaitFor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
constexpr const char* StartCaption = "Mosavel game";
constexpr int StartTimeoutMs = 60000;
constexpr int ChangeTimeoutMs = 10000;
const QPoint RestingPointer(2, 2);


QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The build's own programs beside the game.
QString BuiltFile(const QString& name)
{
    return QFileInfo(MOSAVEL_PROGRAM).absolutePath() + "/" + name;
}
}  // namespace

class CarriedPicturePlay : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char* tool : {"Xvfb", "xdotool", "import"})
            if (FindProgram(tool).isEmpty())
                MissingTools += QString(MissingTools.isEmpty() ? "" : ", ") + tool;
        if (!MissingTools.isEmpty())
            return;
        Display = std::make_unique<TVirtualDisplay>();
        if (!Display->Start())
            DisplayFailure = Display->Failure();
    }
    static void TearDownTestSuite() { Display.reset(); }

    void SetUp() override
    {
        if (!MissingTools.isEmpty())
            GTEST_SKIP() << "end-to-end play needs " << MissingTools.toStdString();
        ASSERT_TRUE(DisplayFailure.isEmpty()) << DisplayFailure.toStdString();
        ASSERT_TRUE(Install.Ready()) << Install.Failure().toStdString();
        const QString test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        Screen = std::make_unique<TDesktop>(Display->Name(), Display->ToolEnvironment(),
                                            QString(MOSAVEL_E2E_SHOTS) + "/" + test);
    }

    unsigned long StartGame(std::unique_ptr<TGameRun>& run, const QString& caption = StartCaption)
    {
        run = std::make_unique<TGameRun>(Install, Display->Name());
        EXPECT_TRUE(run->Started());
        std::optional<unsigned long> window;
        QElapsedTimer clock;
        clock.start();
        while (!window && !run->WaitForExit(0) && clock.elapsed() < StartTimeoutMs)
            window = Screen->WaitForWindow(caption, 500);
        EXPECT_TRUE(window) << "no game window; the game wrote:\n" << run->Output().toStdString();
        if (!window)
            return 0;
        EXPECT_TRUE(Screen->Focus(*window));
        return *window;
    }

    void CloseGame(TGameRun& run, unsigned long window)
    {
        ASSERT_TRUE(Screen->RequestClose(window));
        ASSERT_TRUE(run.WaitForExit(30000)) << "the game did not end after the close request";
        EXPECT_FALSE(run.Crashed()) << run.Output().toStdString();
        EXPECT_EQ(run.ExitCode(), 0) << run.Output().toStdString();
    }

    std::optional<TScreenBoard> WaitForBoard(unsigned long window, const QString& shotName,
                                             const std::function<bool(const TScreenBoard&)>& condition)
    {
        return WaitForScreenBoard(*Screen, window, shotName, condition, ChangeTimeoutMs, RestingPointer, LastShot);
    }

    // The save dialog of the game, a name typed into it.
    void SaveThroughDialog(const QString& keys, const QString& name)
    {
        ASSERT_TRUE(Screen->Key(keys));
        const auto dialog = Screen->WaitForWindow("Save As", 20000);
        ASSERT_TRUE(dialog) << "no save dialog";
        ASSERT_TRUE(Screen->Focus(*dialog));
        ASSERT_TRUE(Screen->Key("ctrl+a"));
        ASSERT_TRUE(Screen->Type(name));
        ASSERT_TRUE(Screen->Key("Return"));
        ASSERT_TRUE(Screen->WaitForNoWindow("Save As")) << "the save dialog stayed open";
    }

    // The thumbnailer's picture of a game; null when it ends with another code than `exitCode`.
    QImage Thumbnail(const QString& game, const QString& name, int exitCode = 0)
    {
        const QString output = Install.HomeDirectory() + "/" + name + ".png";
        QFile::remove(output);
        const TToolResult run = RunTool(BuiltFile("mosavel-thumbnailer"), {"-s", "128", game, output},
                                        Install.Environment(Display->Name()), 60000);
        EXPECT_EQ(run.ExitCode, exitCode) << name.toStdString() << ": " << run.Errors.toStdString();
        return exitCode == 0 ? QImage(output) : QImage();
    }

    static inline std::unique_ptr<TVirtualDisplay> Display;
    static inline QString MissingTools;
    static inline QString DisplayFailure;
    TGameInstall Install;
    std::unique_ptr<TDesktop> Screen;
    QImage LastShot;
};

TEST_F(CarriedPicturePlay, a_game_saved_with_its_picture_resumes_and_loads_once_the_picture_is_deleted)
{
    const QString picture = Install.PicturePath("ramp.png");
    ASSERT_TRUE(TestPicture::Draw().save(picture));
    ASSERT_TRUE(Install.WriteOptions({"ColumnsCount=5", "RowsCount=5", "PictureTitle=" + picture}));
    std::unique_ptr<TGameRun> run;
    const unsigned long window = StartGame(run);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(Screen->Key("ctrl+F5"));
    const auto inOrder = WaitForBoard(window, "01-picture-loaded", [](const TScreenBoard& board) {
        for (TFrameColour frame : board.PuzzleFrames)
            if (frame != TFrameColour::Yellow)
                return false;
        return true;
    });
    ASSERT_TRUE(inOrder);
    const std::vector<uint64_t> reference = inOrder->Signatures;
    ASSERT_TRUE(Screen->Key("alt+a"));
    std::vector<int> played;
    ASSERT_TRUE(WaitForBoard(window, "02-randomized", [&](const TScreenBoard& board) {
        played = PiecesOf(board, reference);
        for (int n = 0; n < int(played.size()); ++n)
            if (played[n] != n)
                return true;
        return false;
    }));
    const QRect playedArea = inOrder->Puzzle.Area;

    // Shift+S: the save dialog, and the game saved with its picture.
    ASSERT_NO_FATAL_FAILURE(SaveThroughDialog("shift+s", "carried.mvg"));
    const QString game = Install.GamePath("carried.mvg");
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(game).contains("\r\n\r\n[MosavelPicture]\r\nFileName=ramp.png\r\n"); }, ChangeTimeoutMs))
        << ReadBytes(game).left(2000).toStdString();
    const QImage drawnFromFile = Thumbnail(game, "from-the-file");
    ASSERT_FALSE(drawnFromFile.isNull());
    ASSERT_NO_FATAL_FAILURE(CloseGame(*run, window));

    // The picture gone: the next start resumes the game with its picture.
    ASSERT_TRUE(QFile::remove(picture));
    const unsigned long resumed = StartGame(run, "^Mosavel$");
    ASSERT_NE(resumed, 0u);
    const auto samePlay = [&](const TScreenBoard& board) {
        return board.Puzzle.Area == playedArea && PiecesOf(board, reference) == played;
    };
    ASSERT_TRUE(WaitForBoard(resumed, "03-resumed-without-the-picture", samePlay))
        << "the game on screen is not the one played; the game wrote:\n" << run->Output().toStdString();

    // Ctrl+Z loads the saved game: the same board, named in the caption.
    ASSERT_TRUE(Screen->Key("ctrl+z"));
    ASSERT_TRUE(Screen->WaitForWindowName(resumed, "Mosavel - " + game)) << Screen->WindowName(resumed).toStdString();
    ASSERT_TRUE(WaitForBoard(resumed, "04-loaded-without-the-picture", samePlay));
    const QImage loadedShot = LastShot;

    // The thumbnailer draws it from the picture it carries, as it drew it from the file.
    EXPECT_EQ(Thumbnail(game, "from-the-carried-picture"), drawnFromFile);
    // Carried nowhere, the same game gets the file type's icon.
    QByteArray plain = ReadBytes(game);
    plain.truncate(plain.indexOf("[MosavelPicture]"));
    ASSERT_TRUE(WriteBytes(Install.GamePath("plain.mvg"), plain));
    const QImage icon = Thumbnail(Install.GamePath("plain.mvg"), "carried-nowhere");
    EXPECT_FALSE(icon.isNull());
    EXPECT_NE(icon, drawnFromFile);

    // One character of the picture's bytes changed: reported once, nothing on screen changes.
    QByteArray damaged = ReadBytes(game);
    const qsizetype data = damaged.indexOf("\r\n", damaged.indexOf("SHA256=")) + 2 + 20;
    damaged[data] = damaged[data] == 'A' ? 'B' : 'A';
    ASSERT_TRUE(WriteBytes(Install.GamePath("damaged.mvg"), damaged));
    Thumbnail(Install.GamePath("damaged.mvg"), "damaged", 1);
    ASSERT_TRUE(Screen->Key("l"));
    const auto open = Screen->WaitForWindow("Open", 20000);
    ASSERT_TRUE(open) << "no game dialog";
    ASSERT_TRUE(Screen->Focus(*open));
    ASSERT_TRUE(Screen->Key("ctrl+a"));
    ASSERT_TRUE(Screen->Type("damaged.mvg"));
    ASSERT_TRUE(Screen->Key("Return"));
    const auto error = Screen->WaitForWindow("Error", 20000);
    ASSERT_TRUE(error) << "the damaged game was not reported";
    Screen->Screenshot("05-damaged-reported");
    ASSERT_TRUE(Screen->Focus(*error));
    ASSERT_TRUE(Screen->Key("alt+o"));
    ASSERT_TRUE(Screen->WaitForNoWindow("Error")) << "the error dialog stayed open";
    EXPECT_FALSE(Screen->WaitForWindow("Error", 1000)) << "reported twice";
    EXPECT_EQ(Screen->WindowName(resumed), "Mosavel - " + game);
    ASSERT_TRUE(Screen->Focus(resumed));
    ASSERT_TRUE(WaitForBoard(resumed, "06-after-the-damaged-file", samePlay));
    const QRect area = Screen->WindowGeometry(resumed);
    EXPECT_EQ(LastShot.copy(area), loadedShot.copy(area)) << "something on screen changed";
    ASSERT_NO_FATAL_FAILURE(CloseGame(*run, resumed));
}

TEST_F(CarriedPicturePlay, the_first_start_shows_the_samples_and_a_click_shows_one_as_load_picture_would)
{
    // The samples the game ships with, beside the program as in its distribution folder.
    const QDir built(BuiltFile("Pictures"));
    const QStringList samples = built.entryList({"*.jpg"}, QDir::Files, QDir::Name);
    ASSERT_GE(samples.size(), 1) << built.path().toStdString();
    QDir(Install.ProgramDirectory()).mkdir("Pictures");
    for (const QString& sample : samples)
        ASSERT_TRUE(QFile::copy(built.filePath(sample), Install.ProgramDirectory() + "/Pictures/" + sample));

    std::unique_ptr<TGameRun> run;
    unsigned long window = StartGame(run);
    ASSERT_NE(window, 0u);
    Screen->MovePointer(RestingPointer);
    QRect area = Screen->WindowGeometry(window);
    // The board's pane: the right part of the window. The samples show in it, many colours.
    const QRect pane(area.x() + area.width() * 46 / 100, area.y() + area.height() / 8, area.width() * 50 / 100,
                     area.height() * 3 / 4);
    QImage shot;
    ASSERT_TRUE(WaitFor([&] {
        shot = Screen->Screenshot("01-first-start");
        QSet<QRgb> colours;
        for (int y = pane.top(); y <= pane.bottom(); y += 4)
            for (int x = pane.left(); x <= pane.right(); x += 4)
                colours.insert(shot.pixel(x, y));
        return colours.size() > 200;
    }, ChangeTimeoutMs)) << "the board shows no samples";
    EXPECT_EQ(Screen->WindowName(window).toStdString(), StartCaption);

    // A click on the first sample (the top-left one of the grid in the middle of the board).
    const QPoint first(pane.center().x() - pane.width() / 4, pane.center().y() - pane.height() / 4);
    ASSERT_TRUE(Screen->Click(first, 1));
    ASSERT_TRUE(Screen->WaitForWindowName(window, "Mosavel")) << Screen->WindowName(window).toStdString();
    Screen->MovePointer(RestingPointer);
    QImage clicked;
    ASSERT_TRUE(WaitFor([&] {
        const QImage previous = clicked;
        clicked = Screen->Screenshot("02-sample-clicked").copy(area);
        return clicked == previous;
    }, ChangeTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(CloseGame(*run, window));

    // The same file through Load picture (F5) and its dialog, in a fresh start.
    window = StartGame(run);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(Screen->Key("F5"));
    const auto dialog = Screen->WaitForWindow("Open", 20000);
    ASSERT_TRUE(dialog) << "no picture dialog";
    ASSERT_TRUE(Screen->Focus(*dialog));
    ASSERT_TRUE(Screen->Key("ctrl+a"));
    ASSERT_TRUE(Screen->Type(Install.ProgramDirectory() + "/Pictures/" + samples.first()));
    ASSERT_TRUE(Screen->Key("Return"));
    ASSERT_TRUE(Screen->WaitForNoWindow("Open")) << "the picture dialog stayed open";
    ASSERT_TRUE(Screen->WaitForWindowName(window, "Mosavel")) << Screen->WindowName(window).toStdString();
    Screen->Focus(window);
    Screen->MovePointer(RestingPointer);
    area = Screen->WindowGeometry(window);
    QImage loaded;
    ASSERT_TRUE(WaitFor([&] {
        const QImage previous = loaded;
        loaded = Screen->Screenshot("03-same-file-through-f5").copy(area);
        return loaded == previous && loaded.size() == clicked.size();
    }, ChangeTimeoutMs));
    // The board and the original picture, pixel for pixel: the upper part of the board's pane
    // and of the original picture's (whatever has the focus in the panel above it; the file
    // dialog's completion list may linger below them, without a window manager to close it).
    const QRect boardPane(area.width() * 45 / 100, 0, area.width() - area.width() * 45 / 100, area.height() * 60 / 100);
    const QRect originalPane(0, area.height() * 28 / 100, area.width() * 40 / 100, area.height() * 36 / 100);
    EXPECT_EQ(loaded.copy(boardPane), clicked.copy(boardPane)) << "the sample shows otherwise than through F5";
    EXPECT_EQ(loaded.copy(originalPane), clicked.copy(originalPane)) << "the sample shows otherwise than through F5";
    ASSERT_NO_FATAL_FAILURE(CloseGame(*run, window));
}

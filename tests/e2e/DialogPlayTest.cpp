// The file dialogs of the real game under a real window manager (openbox), with real keys: the
// installed copy (`make install` into a scratch folder) offers its sample pictures and opens
// the picture dialog in them at its first start; a key right after a typed name and Enter
// reaches the game, and a reopened dialog's offered name is replaced by what is typed.
#include "Desktop.h"
#include "GameInstall.h"
#include "ScreenBoard.h"
#include "ToolRun.h"
#include "VirtualDisplay.h"
#include "WaitFor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {
constexpr int StartTimeoutMs = 60000;
constexpr int ChangeTimeoutMs = 15000;
const QPoint RestingPointer(2, 2);


class DialogPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "import", "openbox", "xprop"})
            if (FindProgram(tool).isEmpty())
                GTEST_SKIP() << "dialog play needs " << tool << " (tools/install-deps installs it)";
        ASSERT_TRUE(Install.Ready()) << Install.Failure().toStdString();
    }

    void TearDown() override
    {
        StopGame();
        StopScreen();
    }

    void StartScreen(int width, int height)
    {
        StopScreen();
        Display = std::make_unique<TVirtualDisplay>();
        ASSERT_TRUE(Display->Start(width, height)) << Display->Failure().toStdString();
        WindowManager = std::make_unique<QProcess>();
        WindowManager->setProcessEnvironment(Display->ToolEnvironment());
        WindowManager->setProcessChannelMode(QProcess::MergedChannels);
        WindowManager->start(FindProgram("openbox"), {"--sm-disable"});
        ASSERT_TRUE(WindowManager->waitForStarted(10000));
        ASSERT_TRUE(WaitFor(
            [&] {
                const TToolResult check =
                    RunTool(FindProgram("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}, Display->ToolEnvironment());
                return check.Ok() && check.Output.contains("window id");
            },
            20000))
            << "openbox did not take the screen";
        const QString test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        Screen = std::make_unique<TDesktop>(Display->Name(), Display->ToolEnvironment(),
                                            QString(MOSAVEL_E2E_SHOTS) + "/" + test);
    }

    void StopScreen()
    {
        if (WindowManager && WindowManager->state() != QProcess::NotRunning) {
            WindowManager->terminate();
            if (!WindowManager->waitForFinished(5000))
                WindowManager->kill();
            WindowManager->waitForFinished(2000);
        }
        WindowManager.reset();
        if (Display)
            Display->Stop();
        Display.reset();
    }

    // Starts the program and waits for the game window with the caption.
    unsigned long StartGame(const QString& program, const QString& caption, double scale = 1.0)
    {
        QProcessEnvironment environment = Install.Environment(Display->Name());
        if (scale != 1.0)
            environment.insert("QT_SCALE_FACTOR", QString::number(scale));
        Game = std::make_unique<QProcess>();
        Game->setProcessEnvironment(environment);
        Game->setWorkingDirectory(Install.HomeDirectory());
        Game->setProcessChannelMode(QProcess::MergedChannels);
        Game->setStandardOutputFile(Install.HomeDirectory() + "/dialog-game.out");
        Game->start(program, {});
        EXPECT_TRUE(Game->waitForStarted(10000));
        const std::optional<unsigned long> window = Screen->WaitForWindow(caption, StartTimeoutMs);
        EXPECT_TRUE(window) << "no game window; the game wrote:\n"
                            << Install.ReadText(Install.HomeDirectory() + "/dialog-game.out").toStdString();
        if (!window)
            return 0;
        EXPECT_TRUE(WaitFor([&] { return Screen->Focus(*window); }, 10000));
        return *window;
    }

    void StopGame()
    {
        if (Game && Game->state() != QProcess::NotRunning) {
            Game->kill();
            Game->waitForFinished(5000);
        }
        Game.reset();
    }

    // The board as the screen shows it once the condition holds, or nothing at the limit.
    std::optional<TScreenBoard> WaitForBoard(unsigned long window, const QString& shotName,
                                             const std::function<bool(const TScreenBoard&)>& condition)
    {
        std::optional<TScreenBoard> found;
        WaitFor(
            [&] {
                Screen->MovePointer(RestingPointer);
                QString why;
                found = ReadScreenBoard(Screen->Screenshot(shotName), Screen->WindowGeometry(window), &why);
                return found && condition(*found);
            },
            ChangeTimeoutMs);
        return found && condition(*found) ? found : std::nullopt;
    }

    static bool AllInPlace(const TScreenBoard& board)
    {
        for (TFrameColour frame : board.PuzzleFrames)
            if (frame != TFrameColour::Yellow)
                return false;
        return true;
    }

    TGameInstall Install;
    std::unique_ptr<TVirtualDisplay> Display;
    std::unique_ptr<QProcess> WindowManager;
    std::unique_ptr<TDesktop> Screen;
    std::unique_ptr<QProcess> Game;
};

TEST_F(DialogPlay, the_installed_game_opens_its_picture_dialog_in_its_samples_at_the_first_start)
{
    // `make install` of this build into a scratch folder: the program in games/, the samples
    // in share/mosavel/Pictures.
    QTemporaryDir staging;
    ASSERT_TRUE(staging.isValid());
    QProcess install;
    QProcessEnvironment installEnvironment = QProcessEnvironment::systemEnvironment();
    installEnvironment.insert("DESTDIR", staging.path());
    install.setProcessEnvironment(installEnvironment);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(MOSAVEL_CMAKE, {"--install", MOSAVEL_BUILD_DIR});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    const QString prefix = staging.path() + MOSAVEL_INSTALL_PREFIX;
    const QString program = prefix + "/games/mosavel";
    const QString samples = prefix + "/share/mosavel/Pictures";
    ASSERT_TRUE(QFile::exists(program));
    ASSERT_TRUE(QFile::exists(samples + "/Sunset.jpg"));
    ASSERT_FALSE(QDir(prefix + "/games/Pictures").exists()) << "the layout this test is about";

    const struct {
        int width, height;
        double scale;
    } screens[] = {{1920, 1080, 1.0}, {2560, 1440, 2.0}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.width);
        ASSERT_NO_FATAL_FAILURE(StartScreen(screen.width, screen.height));
        // Each run a first start: no options, nothing to resume.
        QDir(Install.HomeDirectory() + "/Mosavel").removeRecursively();
        const unsigned long window = StartGame(program, "Mosavel game", screen.scale);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(Screen->Key("F5"));
        const auto dialog = Screen->WaitForWindow("Open", 20000);
        ASSERT_TRUE(dialog) << "no picture dialog";
        // The folder's listing and the columns' widths settle after the dialog shows.
        QThread::msleep(1500);
        Screen->Screenshot(QString("installed-picture-dialog-%1x%2").arg(screen.width).arg(screen.height));
        // A sample's name alone opens it: the dialog is in the samples' folder.
        ASSERT_TRUE(Screen->Focus(*dialog));
        ASSERT_TRUE(Screen->Type("Sunset.jpg"));
        ASSERT_TRUE(Screen->Key("Return"));
        EXPECT_TRUE(Screen->WaitForNoWindow("Open")) << "the dialog is not in the samples' folder";
        EXPECT_TRUE(Screen->WaitForWindowName(window, "Mosavel", 20000))
            << Screen->WindowName(window).toStdString();
        StopGame();
    }
}

TEST_F(DialogPlay, a_key_right_after_a_typed_name_and_enter_reaches_the_game)
{
    const QString picture = Install.PicturePath("ramp.png");
    ASSERT_TRUE(TestPicture::Draw().save(picture));
    ASSERT_TRUE(TestPicture::Draw().save(Install.PicturePath("ramp-2.png")));
    ASSERT_TRUE(Install.WriteOptions({"ColumnsCount=5", "RowsCount=5", "PictureTitle=" + picture}));
    ASSERT_NO_FATAL_FAILURE(StartScreen(1024, 768));
    const unsigned long window = StartGame(Install.ProgramPath(), "Mosavel game");
    ASSERT_NE(window, 0u);

    // F5, the name typed letter by letter (the completer's list opens on the way), Enter,
    // and at once Alt+A: the picture loads and is shuffled.
    ASSERT_TRUE(Screen->Key("F5"));
    const auto dialog = Screen->WaitForWindow("Open", 20000);
    ASSERT_TRUE(dialog) << "no picture dialog";
    ASSERT_TRUE(Screen->Focus(*dialog));
    ASSERT_TRUE(Screen->Type("ramp.png"));
    Screen->Screenshot("typed-name");
    ASSERT_TRUE(Screen->Key("Return"));
    ASSERT_TRUE(Screen->WaitForNoWindow("Open"));
    ASSERT_TRUE(WaitForBoard(window, "loaded", AllInPlace)) << "the picture was not loaded";
    ASSERT_TRUE(Screen->Key("alt+a"));
    EXPECT_TRUE(WaitForBoard(window, "shuffled", [](const TScreenBoard& board) { return !AllInPlace(board); }))
        << "Alt+A right after the dialog did not reach the game";

    // S offers a game named after the picture, selected: the name typed replaces it.
    ASSERT_TRUE(Screen->Key("s"));
    const auto save = Screen->WaitForWindow("Save As", 20000);
    ASSERT_TRUE(save) << "no save dialog";
    ASSERT_TRUE(Screen->Focus(*save));
    ASSERT_TRUE(Screen->Type("typed.mvg"));
    ASSERT_TRUE(Screen->Key("Return"));
    ASSERT_TRUE(Screen->WaitForNoWindow("Save As"));
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(Install.GamePath("typed.mvg")); }, ChangeTimeoutMs))
        << "the typed name did not replace the offered one: "
        << QDir(Install.ProgramDirectory() + "/MosavelGames").entryList(QDir::Files).join(", ").toStdString();
}
}  // namespace

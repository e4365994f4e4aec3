// Files handed to the real game: a saved game on the command line of the first start, then
// a second start with another file while it runs (the running window loads it, with the save
// question of a modified game first, and no second window appears), and a second start
// without a file.
#include "Desktop.h"
#include "GameInstall.h"
#include "SavedGame.h"
#include "ToolRun.h"
#include "VirtualDisplay.h"

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {
constexpr int StartTimeoutMs = 60000;  // a sanitized build starts slowly on a busy machine
const QString GameWindows = "Mosavel( game| - .*)?";

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool WritePicture(const QString& path)
{
    QImage picture(640, 480, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 640, 480);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(picture.rect(), gradient);
    painter.end();
    return picture.save(path, "PNG");
}
}  // namespace

class OpenFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "import"})
            if (FindProgram(tool).isEmpty())
                GTEST_SKIP() << "opening files in the real game needs " << tool;
        ASSERT_TRUE(Install.Ready()) << Install.Failure().toStdString();
        ASSERT_TRUE(Display.Start()) << Display.Failure().toStdString();
        Screen = std::make_unique<TDesktop>(Display.Name(), Display.ToolEnvironment(),
                                            QString(MOSAVEL_E2E_SHOTS) + "/OpenFiles");
    }

    // The visible game windows.
    int GameWindowCount() const
    {
        const TToolResult found = RunTool(FindProgram("xdotool"), {"search", "--onlyvisible", "--name", "Mosavel"},
                                          Display.ToolEnvironment());
        int count = 0;
        for (const QString& line : found.Output.split('\n', Qt::SkipEmptyParts))
            if (QRegularExpression("^(?:" + GameWindows + ")$").match(Screen->WindowName(line.toULong())).hasMatch())
                ++count;
        return count;
    }

    // A second start with the arguments: it must end at once with 0.
    void StartAgain(const QStringList& arguments)
    {
        TGameRun second(Install, Display.Name(), arguments);
        ASSERT_TRUE(second.WaitForExit(StartTimeoutMs)) << "the second start kept running";
        EXPECT_FALSE(second.Crashed());
        EXPECT_EQ(second.ExitCode(), 0) << second.Output().toStdString();
    }

    TGameInstall Install;
    TVirtualDisplay Display;
    std::unique_ptr<TDesktop> Screen;
};

TEST_F(OpenFiles, saved_games_go_to_the_one_running_game_after_its_save_question)
{
    const QString picture = Install.PicturePath("Gradient.png");
    const QString first = Install.PicturePath("First.mvg");
    const QString second = Install.PicturePath("Second game.mvg");
    ASSERT_TRUE(WritePicture(picture));
    ASSERT_TRUE(WriteFile(first, SavedGameText(picture)));
    ASSERT_TRUE(WriteFile(second, SavedGameText(picture)));

    TGameRun game(Install, Display.Name(), {first});
    ASSERT_TRUE(game.Started());
    const auto window = Screen->WaitForWindow("Mosavel - " + QRegularExpression::escape(first), StartTimeoutMs);
    ASSERT_TRUE(window) << "the saved game was not loaded; the game wrote:\n" << game.Output().toStdString();

    // A shuffle makes the game on screen one to save.
    ASSERT_TRUE(Screen->Focus(*window));
    ASSERT_TRUE(Screen->Key("alt+a"));

    ASSERT_NO_FATAL_FAILURE(StartAgain({second}));
    const auto question = Screen->WaitForWindow("Query", StartTimeoutMs);
    ASSERT_TRUE(question) << "no save question before the handed game was loaded";
    Screen->Screenshot("save-question");
    EXPECT_EQ(Screen->WindowName(*window), "Mosavel - " + first) << "loaded before the question was answered";
    ASSERT_TRUE(Screen->Focus(*question));
    ASSERT_TRUE(Screen->Key("Escape"));  // Cancel: do not save
    EXPECT_TRUE(Screen->WaitForWindowName(*window, "Mosavel - " + second)) << Screen->WindowName(*window).toStdString();
    EXPECT_EQ(GameWindowCount(), 1);

    ASSERT_NO_FATAL_FAILURE(StartAgain({}));
    EXPECT_EQ(Screen->WindowName(*window), "Mosavel - " + second);
    EXPECT_EQ(GameWindowCount(), 1);
    Screen->Screenshot("after-second-start");

    // The shuffled game was never saved: closing asks once more.
    ASSERT_TRUE(Screen->RequestClose(*window));
    const auto closing = Screen->WaitForWindow("Query", StartTimeoutMs);
    ASSERT_TRUE(closing) << "no save question at close";
    ASSERT_TRUE(Screen->Focus(*closing));
    ASSERT_TRUE(Screen->Key("Escape"));
    ASSERT_TRUE(game.WaitForExit(30000)) << "the game did not end after the close request";
    EXPECT_EQ(game.ExitCode(), 0) << game.Output().toStdString();
}

TEST_F(OpenFiles, help_launcher_without_a_game_shows_the_help_window_alone)
{
    // The copy's own help file, beside the program as the distribution has it.
    ASSERT_TRUE(WriteFile(Install.ProgramDirectory() + "/Help.hlp",
                          "<html><head><title>Copy Help</title></head><body><a name=\"100\"></a><h2>Playing</h2>"
                          "</body></html>"));
    TGameRun help(Install, Display.Name(), {"--help-topic", "100"});
    ASSERT_TRUE(help.Started());
    const auto window = Screen->WaitForWindow("Copy Help", StartTimeoutMs);
    ASSERT_TRUE(window) << "no help window; the program wrote:\n" << help.Output().toStdString();
    Screen->Screenshot("help-alone");
    EXPECT_EQ(GameWindowCount(), 0);

    // It holds no instance: the game starts beside it.
    TGameRun game(Install, Display.Name());
    const auto gameWindow = Screen->WaitForWindow("Mosavel game", StartTimeoutMs);
    ASSERT_TRUE(gameWindow) << "the game did not start beside the help window:\n" << game.Output().toStdString();
    ASSERT_TRUE(Screen->RequestClose(*gameWindow));
    ASSERT_TRUE(game.WaitForExit(30000));

    ASSERT_TRUE(Screen->RequestClose(*window));
    ASSERT_TRUE(help.WaitForExit(30000)) << "the help window's program did not end with its window";
    EXPECT_EQ(help.ExitCode(), 0) << help.Output().toStdString();
}

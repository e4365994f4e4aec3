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
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// A file whose name is the bytes given, which need not be UTF-8.
bool WriteFileNamed(const QByteArray& name, const QByteArray& bytes)
{
    const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = file >= 0 && ::write(file, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    return file >= 0 && ::close(file) == 0 && written;
}

// A run of the game whose arguments are bytes, as a file manager passes a name that is no
// UTF-8 (QProcess would encode text, and such a name has no text). Killed at the end when it
// still runs.
class TRawGameRun {
public:
    TRawGameRun(const TGameInstall& install, const QString& displayName, const QList<QByteArray>& arguments)
    {
        std::vector<QByteArray> kept{QFile::encodeName(install.ProgramPath())};
        kept.insert(kept.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (QByteArray& argument : kept)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<QByteArray> environment;
        for (const QString& entry : install.Environment(displayName).toStringList())
            environment.push_back(entry.toLocal8Bit());
        std::vector<char*> envp;
        for (QByteArray& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const QByteArray output = QFile::encodeName(install.HomeDirectory() + "/raw-game.out");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&Pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~TRawGameRun()
    {
        if (Pid > 0 && !Ended) {
            kill(Pid, SIGKILL);
            waitpid(Pid, &Status, 0);
        }
    }
    bool Started() const { return Pid > 0; }
    // Waits for the end; false when it still runs at the limit.
    bool WaitForExit(int timeoutMs)
    {
        for (int waited = 0; !Ended && waited <= timeoutMs; waited += 50) {
            if (waitpid(Pid, &Status, WNOHANG) == Pid)
                Ended = true;
            else
                usleep(50000);
        }
        return Ended;
    }
    int ExitCode() const { return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1; }

private:
    pid_t Pid = -1;
    int Status = 0;
    bool Ended = false;
};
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

// File names on Linux are bytes: a saved game named in Latin-1 (no UTF-8) opens from the first
// start's command line and through a second start, instead of "There is no such file".
TEST_F(OpenFiles, game_files_named_in_latin1_open_from_the_command_line_and_through_a_second_start)
{
    const QString picture = Install.PicturePath("Gradient.png");
    ASSERT_TRUE(WritePicture(picture));
    const QByteArray folder = QFile::encodeName(QFileInfo(picture).absolutePath());
    const QByteArray first = folder + "/caf\xe9.mvg";
    const QByteArray second = folder + "/na\xefve \xc0 deux.mvg";
    // Qt's removal of the test's folder reads names as text and cannot remove these.
    struct TRemoved {
        QList<QByteArray> names;
        ~TRemoved()
        {
            for (const QByteArray& name : names)
                ::unlink(name.constData());
        }
    } removed{{first, second}};
    ASSERT_TRUE(WriteFileNamed(first, SavedGameText(picture)));
    ASSERT_TRUE(WriteFileNamed(second, SavedGameText(picture)));
    // The caption shows what of the name is text; the bytes that are not show as U+FFFD.
    const auto caption = [](const QByteArray& name) { return "Mosavel - " + QString::fromUtf8(name); };

    TRawGameRun game(Install, Display.Name(), {first});
    ASSERT_TRUE(game.Started());
    const auto window = Screen->WaitForWindow(QRegularExpression::escape(caption(first)), StartTimeoutMs);
    ASSERT_TRUE(window) << "the game named in Latin-1 was not loaded; the game wrote:\n"
                        << Install.ReadText(Install.HomeDirectory() + "/raw-game.out").toStdString();

    TRawGameRun again(Install, Display.Name(), {second});
    ASSERT_TRUE(again.WaitForExit(StartTimeoutMs)) << "the second start kept running";
    EXPECT_EQ(again.ExitCode(), 0);
    EXPECT_TRUE(Screen->WaitForWindowName(*window, caption(second))) << Screen->WindowName(*window).toStdString();
    Screen->Screenshot("latin1-handed");
    EXPECT_EQ(GameWindowCount(), 1);
}

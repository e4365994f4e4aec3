// What a second start hands to the running game: the command line read, the request written
// and read back, the socket between the two processes, and the running window opening the
// file with the save question first.
#include "GameFileFixture.h"
#include "ui/app/CommandLine.h"
#include "ui/app/InstanceHandOff.h"
#include "ui/app/OpenFile.h"
#include "ui/game/GameTexts.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {
constexpr int DeadlineMs = 10000;

// Runs the event loop until the condition holds or the deadline passes.
template <class Condition>
bool ProcessEventsUntil(Condition condition, int timeoutMs = DeadlineMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// A second start in a thread of its own, as the real one is a process of its own.
struct TSecondStart {
    std::atomic<bool> done{false};
    std::atomic<bool> taken{false};
    std::thread thread;
    TSecondStart(QByteArray request, int timeoutMs = DeadlineMs)
        : thread([this, request, timeoutMs] {
              taken = HandToRunningInstance(request, timeoutMs);
              done = true;
          })
    {
    }
    ~TSecondStart() { thread.join(); }
    bool Finish() { return ProcessEventsUntil([this] { return done.load(); }, 2 * DeadlineMs); }
};
}  // namespace

TEST(CommandLine, file_help_topic_and_toolkit_options)
{
    const struct {
        std::vector<std::string> arguments;
        std::string file;
        int topic;
    } cases[] = {
        {{}, "", 0},
        {{"Lake.mvg"}, "Lake.mvg", 0},
        {{"/home/p/My Pictures/a b.png"}, "/home/p/My Pictures/a b.png", 0},
        {{"first.mvg", "second.mvg"}, "first.mvg", 0},
        {{"-platform", "xcb", "Lake.mvg"}, "Lake.mvg", 0},
        {{"--style", "fusion", "-reverse", "Lake.mvg"}, "Lake.mvg", 0},
        {{"--unknown", "Lake.mvg"}, "Lake.mvg", 0},
        {{"--", "-odd name.mvg"}, "-odd name.mvg", 0},
        {{"--help-topic", "100"}, "", 100},
        {{"--help-topic=300"}, "", 300},
        {{"--help-topic", "0"}, "", 0},
        {{"--help-topic", "-5"}, "", 0},
        {{"--help-topic", "12x"}, "", 0},
        {{"--help-topic", "100000"}, "", 0},
        {{"--help-topic", "99999999999999999999"}, "", 0},
        {{"--help-topic"}, "", 0},
        {{""}, "", 0},
    };
    for (const auto& c : cases) {
        const TCommandLine parsed = ParseCommandLine(c.arguments);
        std::string shown;
        for (const auto& argument : c.arguments)
            shown += "[" + argument + "]";
        EXPECT_EQ(parsed.File, c.file) << shown;
        EXPECT_EQ(parsed.HelpTopic, c.topic) << shown;
    }
}

TEST(HandOffRequest, carries_any_path_a_topic_or_only_the_wish_to_come_forward)
{
    const std::string cwd = QDir::currentPath().toStdString();
    const struct {
        TCommandLine commandLine;
        std::string file;
        int topic;
    } cases[] = {
        {{"/games/Lake.mvg", 0}, "/games/Lake.mvg", 0},
        {{"/games/line\nbreak and tab\t.mvg", 0}, "/games/line\nbreak and tab\t.mvg", 0},
        {{"/spiele/Grüße.mvg", 0}, "/spiele/Grüße.mvg", 0},
        {{"relative/Lake.mvg", 0}, cwd + "/relative/Lake.mvg", 0},
        {{"", 300}, "", 300},
        {{"", 0}, "", 0},
        {{"/games/Lake.mvg", 100}, "/games/Lake.mvg", 0},  // the file wins
    };
    for (const auto& c : cases) {
        TCommandLine read{"stale", 7};
        ASSERT_TRUE(ParseHandOffRequest(HandOffRequestFor(c.commandLine), read)) << c.commandLine.File;
        EXPECT_EQ(read.File, c.file);
        EXPECT_EQ(read.HelpTopic, c.topic);
    }
}

TEST(HandOffRequest, malformed_requests_are_refused)
{
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("open", 4),
        QByteArray("open\0/a.mvg", 11),               // unfinished
        QByteArray("open\0relative.mvg\0", 18),       // not absolute
        QByteArray("open\0/a.mvg\0extra\0", 19),      // three fields
        QByteArray("help\0abc\0", 9),
        QByteArray("help\0\0", 6),
        QByteArray("raise\0now\0", 10),
        QByteArray("delete\0/a.mvg\0", 14),
    };
    for (const QByteArray& request : cases) {
        TCommandLine read;
        EXPECT_FALSE(ParseHandOffRequest(request, read)) << request.toStdString();
    }
}

class HandOffSocket : public ::testing::Test {
protected:
    // The request a second start gives, with the socket named for this test.
    bool Send(const QByteArray& request)
    {
        TSecondStart start(request);
        return start.Finish() && start.taken;
    }
    void SetUp() override
    {
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit());
        ASSERT_EQ(HandOffSocketName(), folder.filePath("Mosavel-hand-off"));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", savedRuntime); }

    QTemporaryDir folder;
    QByteArray savedRuntime;
    std::vector<TCommandLine> received;
    TInstanceHandOff handOff{[this](const TCommandLine& request) { received.push_back(request); }};
};

TEST_F(HandOffSocket, running_game_receives_each_request_in_order)
{
    ASSERT_TRUE(handOff.Listen());
    EXPECT_TRUE(Send(HandOffRequestFor({"/games/Lake.mvg", 0})));
    EXPECT_TRUE(Send(HandOffRequestFor({})));
    EXPECT_TRUE(Send(HandOffRequestFor({"", 100})));
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received[0].File, "/games/Lake.mvg");
    EXPECT_EQ(received[1].File, "");
    EXPECT_EQ(received[1].HelpTopic, 0);
    EXPECT_EQ(received[2].HelpTopic, 100);
}

TEST_F(HandOffSocket, socket_left_by_an_ended_game_is_replaced)
{
    // What a killed game leaves: the name taken by a file that nobody listens on.
    QFile left(HandOffSocketName());
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    ASSERT_TRUE(handOff.Listen());
    EXPECT_TRUE(Send(HandOffRequestFor({"/games/Lake.mvg", 0})));
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.size() == 1; }));
}

TEST_F(HandOffSocket, second_start_gives_up_when_no_game_listens)
{
    TSecondStart start(HandOffRequestFor({"/games/Lake.mvg", 0}), 300);
    ASSERT_TRUE(start.Finish());
    EXPECT_FALSE(start.taken);
}

TEST_F(HandOffSocket, malformed_or_oversized_request_is_dropped_unanswered)
{
    ASSERT_TRUE(handOff.Listen());
    EXPECT_FALSE(Send(QByteArray("delete\0/a.mvg\0", 14)));
    EXPECT_FALSE(Send(QByteArray(TInstanceHandOff::MaximumRequestSize + 10, 'x')));
    // The game still listens afterwards.
    EXPECT_TRUE(Send(HandOffRequestFor({"/games/Lake.mvg", 0})));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(HandOffSocket, socket_is_this_users_alone_and_goes_with_the_game)
{
    const std::string path = QFile::encodeName(HandOffSocketName()).toStdString();
    {
        TInstanceHandOff game([](const TCommandLine&) {});
        ASSERT_TRUE(game.Listen());
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
    struct stat status {};
    EXPECT_NE(stat(path.c_str(), &status), 0);
}

TEST_F(HandOffSocket, name_too_long_for_a_socket_is_refused)
{
    EXPECT_FALSE(handOff.Listen(folder.filePath(QString(200, 'n'))));
}

TEST_F(HandOffSocket, request_in_pieces_is_put_together_and_answered)
{
    ASSERT_TRUE(handOff.Listen());
    const std::string request = HandOffRequestFor({"/games/Lake.mvg", 0}).toStdString();
    TLocalSocket peer = ConnectToLocalSocket(QFile::encodeName(HandOffSocketName()).toStdString(), DeadlineMs);
    ASSERT_TRUE(peer.IsOpen());
    // Up to and past the first field's end, then the rest.
    ASSERT_TRUE(WriteToLocalSocket(peer, request.substr(0, 7), DeadlineMs));
    ProcessEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(WriteToLocalSocket(peer, request.substr(7), DeadlineMs));
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].File, "/games/Lake.mvg");
    EXPECT_EQ(ReadFromLocalSocket(peer, 8, DeadlineMs), std::string("ok\0", 3));
}

TEST_F(HandOffSocket, peer_that_leaves_midway_is_dropped_and_the_game_still_listens)
{
    ASSERT_TRUE(handOff.Listen());
    {
        TLocalSocket peer = ConnectToLocalSocket(QFile::encodeName(HandOffSocketName()).toStdString(), DeadlineMs);
        ASSERT_TRUE(peer.IsOpen());
        ASSERT_TRUE(WriteToLocalSocket(peer, std::string("open\0/games/La", 14), DeadlineMs));
        ProcessEventsUntil([] { return false; }, 100);
    }
    EXPECT_TRUE(Send(HandOffRequestFor({"", 300})));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !received.empty(); }));
    ProcessEventsUntil([] { return false; }, 100);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].HelpTopic, 300);
}

TEST_F(HandOffSocket, request_waits_while_a_modal_window_is_open)
{
    ASSERT_TRUE(handOff.Listen());
    QDialog question;
    question.setModal(true);
    question.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeModalWidget() == &question; }));
    EXPECT_TRUE(Send(HandOffRequestFor({"/games/Lake.mvg", 0})));
    // Taken and answered, but not handed on while the question is open.
    ProcessEventsUntil([] { return false; }, 500);
    EXPECT_TRUE(received.empty());
    question.close();
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.size() == 1; }));
}

namespace GameFileTest {
class OpenFile : public GameFile {};

TEST_F(OpenFile, game_file_asks_to_save_the_modified_game_then_loads)
{
    const std::string picture = WritePicture("Lake.png");
    StartPlayedGame(picture);
    const std::string game = Path("Lake.mvg");
    form->SaveGameTo(game);
    const int32_t savedMoves = form->Game.Board().MovesCount;
    EditBoard(*form, [](TPieceMap& board) {
        board.Modified = true;
        board.MovesCount += 5;
    });

    dialogs.answers = {AnswerCancel};
    OpenFileInGame(*form, game);
    WaitForLoads(*form);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, SaveModifiedGameQuestion);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(form->windowTitle().toStdString(), "Mosavel - " + game);
    EXPECT_EQ(form->LastGameTitle, game);
    EXPECT_EQ(form->Game.Board().MovesCount, savedMoves);
}

TEST_F(OpenFile, picture_starts_a_new_game_and_a_relative_name_is_made_absolute)
{
    const std::string picture = WritePicture("Lake.png");
    const QString saved = QDir::currentPath();
    QDir::setCurrent(folder.path());
    OpenFileInGame(*form, "Lake.png");
    WaitForLoads(*form);
    QDir::setCurrent(saved);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(form->PictureTitle, picture);
    EXPECT_FALSE(form->PuzzlePictureImage->isHidden());
}

TEST_F(OpenFile, missing_game_file_is_reported_and_the_game_on_screen_stays)
{
    const std::string picture = WritePicture("Lake.png");
    StartGame(picture);
    const TShownGame before = Shown();
    OpenFileInGame(*form, Path("gone.mvg"));
    WaitForLoads(*form);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].description, "Failed to load game.");
    ExpectSameGame(before, Shown());
}
}  // namespace GameFileTest

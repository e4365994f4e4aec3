// What a second start hands to the running game: the command line read, the request written
// and read back, the connection between the two processes (and who may be at its other end),
// and the running window opening the file with the save question first.
#include "GameFileFixture.h"
#include "platform/LocalConnection.h"
#include "platform/Paths.h"
#include "ui/app/CommandLine.h"
#include "ui/app/InstanceHandOff.h"
#include "ui/app/OpenFile.h"
#include "ui/game/GameTexts.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QUuid>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#ifndef _WIN32
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {
// An upper limit for things that should happen, so a passing test rarely comes near it. Where
// nothing should happen, the tests wait a short fixed time instead.
constexpr int DeadlineMs = 10000;

// Runs the event loop until the condition holds or the deadline passes.
template <class Condition>
bool ProcessEventsUntil(Condition condition, int timeoutMs = DeadlineMs)
{
    // A condition that is always false turns this into a plain wait during which events are still
    // handled. The tests use that to give the game time to do something it should not.
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition that came true in the last round still counts
    // when the time is up.
    return condition();
}

// A second start in a thread of its own, as the real one is a process of its own.
struct TSecondStart {
    // Members are initialised in the order they are declared. Both flags must stand before the
    // thread, which starts in the constructor and writes to them.
    std::atomic<bool> done{false};
    // Written before done, so whoever has seen done set can read the result.
    std::atomic<bool> taken{false};
    std::thread thread;
    // The request and the address are copied into the thread's function, so the caller's own may
    // go away while it runs.
    TSecondStart(QByteArray request, const QString& address, int timeoutMs = DeadlineMs)
        : thread([this, request, address, timeoutMs] {
              taken = HandToRunningInstance(request, timeoutMs, address);
              done = true;
          })
    {
    }
    // A running std::thread may not be destroyed, so this blocks until the hand-over has returned
    // or timed out.
    ~TSecondStart() { thread.join(); }
    // The game's end answers from the event loop of the test's thread, so that loop has to turn
    // while the second start waits; a bare join would leave it unanswered. Twice the deadline lets
    // the hand-over's own timeout of 10 s come first.
    bool Finish() { return ProcessEventsUntil([this] { return done.load(); }, 2 * DeadlineMs); }
};
}  // namespace

TEST(CommandLine, file_help_topic_usage_version_and_toolkit_options)
{
    using TWish = TCommandLine::TWish;
    // The rows cover how arguments are told apart. Toolkit options go with their values, so "xcb"
    // is not taken for the file; after "--" a leading dash is part of a name; the first file wins.
    // A topic that is negative, has trailing letters, is too large or is missing gives 0, which
    // means no topic. The strings are split after \x9f because the following "e" would be read as
    // a hex digit.
    const struct {
        std::vector<std::string> arguments;
        std::string file;
        int topic;
        TWish wish;
    } cases[] = {
        {{}, "", 0, TWish::Play},
        {{"Lake.mvg"}, "Lake.mvg", 0, TWish::Play},
        {{"/home/p/My Pictures/a b.png"}, "/home/p/My Pictures/a b.png", 0, TWish::Play},
        {{"/spiele/Gr\xc3\xbc\xc3\x9f" "e.mvg"}, "/spiele/Gr\xc3\xbc\xc3\x9f" "e.mvg", 0, TWish::Play},
        {{"first.mvg", "second.mvg"}, "first.mvg", 0, TWish::Play},
        {{"-platform", "xcb", "Lake.mvg"}, "Lake.mvg", 0, TWish::Play},
        {{"--style", "fusion", "-reverse", "Lake.mvg"}, "Lake.mvg", 0, TWish::Play},
        {{"--style=fusion", "Lake.mvg", "-qwindowgeometry", "640x480"}, "Lake.mvg", 0, TWish::Play},
        {{"--unknown", "Lake.mvg"}, "Lake.mvg", 0, TWish::Play},
        {{"--", "-odd name.mvg"}, "-odd name.mvg", 0, TWish::Play},
        {{"--help-topic", "100"}, "", 100, TWish::Play},
        {{"--help-topic=300"}, "", 300, TWish::Play},
        {{"--help-topic", "0"}, "", 0, TWish::Play},
        {{"--help-topic", "-5"}, "", 0, TWish::Play},
        {{"--help-topic", "12x"}, "", 0, TWish::Play},
        {{"--help-topic", "100000"}, "", 0, TWish::Play},
        {{"--help-topic", "99999999999999999999"}, "", 0, TWish::Play},
        {{"--help-topic"}, "", 0, TWish::Play},
        {{""}, "", 0, TWish::Play},
        {{"--help"}, "", 0, TWish::Usage},
        {{"-h"}, "", 0, TWish::Usage},
        {{"Lake.mvg", "--help"}, "Lake.mvg", 0, TWish::Usage},
        {{"--version"}, "", 0, TWish::Version},
        {{"-v"}, "", 0, TWish::Version},
        {{"/Uninstall"}, "/Uninstall", 0, TWish::Play},
    };
    for (const auto& c : cases) {
        // The first argument is the program's own path, which must not be taken for the file.
        std::vector<std::string> arguments{"/opt/Mosavel/Mosavel"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const TCommandLine parsed = ParseCommandLine(arguments);
        // The brackets make an empty argument visible in a failure, as "[]".
        std::string shown;
        for (const auto& argument : c.arguments)
            shown += "[" + argument + "]";
        EXPECT_EQ(parsed.File, c.file) << shown;
        EXPECT_EQ(parsed.HelpTopic, c.topic) << shown;
        EXPECT_EQ(parsed.Wish, c.wish) << shown;
    }
}

#ifndef _WIN32
// Linux file names are bytes: a name in Latin-1 is no UTF-8 and must come through unchanged.
TEST(CommandLine, a_file_name_that_is_no_utf8_comes_through_byte_for_byte)
{
    // The byte e9 would need two continuation bytes after it, and ff does not occur in UTF-8, so a
    // detour through a decoded string would change the name.
    const std::string latin1 = "/spiele/caf\xe9 \xff.mvg";
    EXPECT_EQ(ParseCommandLine({"Mosavel", latin1}).File, latin1);
    EXPECT_EQ(ParseCommandLine({"Mosavel", "-style", "fusion", "caf\xe9.mvg"}).File, "caf\xe9.mvg");
}
#endif

TEST(CommandLine, usage_names_the_file_and_the_help_topic_and_version_names_the_release)
{
    const QString usage = CommandLineAnswer(TCommandLine::TWish::Usage);
    EXPECT_TRUE(usage.startsWith("Usage: ")) << usage.toStdString();
    EXPECT_TRUE(usage.contains("[file]")) << usage.toStdString();
    EXPECT_TRUE(usage.contains("--help-topic <N>")) << usage.toStdString();
    EXPECT_FALSE(usage.contains("platform")) << "the toolkit's options are passed over, not offered";
    EXPECT_EQ(CommandLineAnswer(TCommandLine::TWish::Version), QString("Mosavel ") + MOSAVEL_PROGRAM_VERSION + "\n");
}

TEST(HandOffRequest, carries_any_path_a_topic_or_only_the_wish_to_come_forward)
{
    // The running game has a current folder of its own, so a relative name must be made absolute
    // before it is sent. This is the folder it is expected to be joined to.
    const std::string cwd = QDir::toNativeSeparators(QDir::currentPath()).toStdString();
#ifdef _WIN32
    const std::string root = "C:\\games\\";
    const char delimiter = '\\';
#else
    const std::string root = "/games/";
    const char delimiter = '/';
#endif
    const struct {
        TCommandLine commandLine;
        std::string file;
        int topic;
    } cases[] = {
        {{root + "Lake.mvg", 0}, root + "Lake.mvg", 0},
        {{root + "line\nbreak and tab\t.mvg", 0}, root + "line\nbreak and tab\t.mvg", 0},
        {{root + "Gr\xc3\xbc\xc3\x9f" "e \xd0\x96.mvg", 0}, root + "Gr\xc3\xbc\xc3\x9f" "e \xd0\x96.mvg", 0},
#ifndef _WIN32
        {{root + "caf\xe9.mvg", 0}, root + "caf\xe9.mvg", 0},  // Latin-1: bytes, no UTF-8
#endif
        {{std::string("relative") + delimiter + "Lake.mvg", 0}, cwd + delimiter + "relative" + delimiter + "Lake.mvg", 0},
        {{"", 300}, "", 300},
        {{"", 0}, "", 0},
        {{root + "Lake.mvg", 100}, root + "Lake.mvg", 0},  // the file wins
    };
    for (const auto& c : cases) {
        // The old values show that parsing sets both fields: for the request without file and
        // topic, "stale" and 7 must turn into "" and 0.
        TCommandLine read{"stale", 7};
        ASSERT_TRUE(ParseHandOffRequest(HandOffRequestFor(c.commandLine), read)) << c.commandLine.File;
        EXPECT_EQ(read.File, c.file);
        EXPECT_EQ(read.HelpTopic, c.topic);
    }
}

TEST(HandOffRequest, malformed_requests_are_refused)
{
    // Every field ends with a zero byte, so the lengths are given: a plain string would stop at
    // the first zero. "open", zero and "/a.mvg" make 4 + 1 + 6 = 11 bytes, and a finished request
    // would have a twelfth.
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
#ifdef _WIN32
        QByteArray("open\0C:a.mvg\0", 13),  // relative to the drive's current folder
#endif
    };
    for (const QByteArray& request : cases) {
        TCommandLine read;
        EXPECT_FALSE(ParseHandOffRequest(request, read)) << request.toStdString();
    }
}

// The game's end lives on the test's thread and does its work while events are processed; the
// second start runs in a thread or is played by a bare socket. A test has to call Listen itself,
// since the fixture only settles the address.
class HandOffSocket : public ::testing::Test {
protected:
    // The request a second start gives, to the address of this test.
    bool Send(const QByteArray& request)
    {
        TSecondStart start(request, address);
        // The result is read only after the thread is done. False means either that the request
        // was not taken or that the second start did not finish in time.
        return start.Finish() && start.taken;
    }
    // A client of the test's own, connected to the game.
    std::unique_ptr<QLocalSocket> Connect()
    {
        // The system completes the connection without the game's help. The game notices it the
        // next time events are processed.
        auto peer = std::make_unique<QLocalSocket>();
        peer->connectToServer(address);
        // A fatal check can not be used in a function that returns a value, so a failure is only
        // noted here.
        EXPECT_TRUE(peer->waitForConnected(DeadlineMs));
        return peer;
    }
    static void Write(QLocalSocket& peer, const QByteArray& bytes)
    {
        peer.write(bytes);
        // write() may only fill the socket's buffer, so this waits until all bytes have gone out.
        // A failure leaves just this function, which is why the callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        while (peer.bytesToWrite() > 0)
            ASSERT_TRUE(peer.waitForBytesWritten(DeadlineMs));
    }
    void SetUp() override
    {
#ifdef _WIN32
        // A pipe name of this test's own: the real one may be in use by a game.
        address = QString::fromStdString(GetHandOffAddress("Mosavel-hand-off-test-" +
                                                           QUuid::createUuid().toString(QUuid::Id128).toStdString()));
#else
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        // The socket's address follows from this variable, so it must be set before HandOffAddress
        // is asked. Each test gets a folder of its own and does not meet a game that is really
        // running.
        qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit());
        address = HandOffAddress();
        ASSERT_EQ(address, folder.filePath("Mosavel-hand-off"));
#endif
    }
    void TearDown() override
    {
#ifndef _WIN32
        // The environment belongs to the whole process, and the temporary folder is gone after
        // this test.
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
#endif
    }

    QTemporaryDir folder;
    QByteArray savedRuntime;
    QString address;
    std::vector<TCommandLine> received;
    // Declared last and so destroyed first: its handler writes to received, which must still exist
    // as long as a request can come in.
    TInstanceHandOff handOff{[this](const TCommandLine& request) { received.push_back(request); }};
};

TEST_F(HandOffSocket, running_game_receives_each_request_in_order)
{
    ASSERT_TRUE(handOff.Listen(address));
    EXPECT_TRUE(Send(HandOffRequestFor({"/games/Lake.mvg", 0})));
    // Neither file nor topic: this request just asks the window to come forward, and arrives as an
    // empty name and topic 0.
    EXPECT_TRUE(Send(HandOffRequestFor({})));
    EXPECT_TRUE(Send(HandOffRequestFor({"", 100})));
    // A second start may have its answer before the handler is called, so the three results of
    // Send do not yet prove delivery.
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.size() == 3; }));
    // The sender makes the path full, which on Windows puts a drive before it.
    EXPECT_EQ(received[0].File, GetFullPath("/games/Lake.mvg"));
    EXPECT_EQ(received[1].File, "");
    EXPECT_EQ(received[1].HelpTopic, 0);
    EXPECT_EQ(received[2].HelpTopic, 100);
}

TEST_F(HandOffSocket, second_start_gives_up_when_no_game_listens)
{
    // Nobody will answer, so a short limit of 300 ms keeps the test quick.
    TSecondStart start(HandOffRequestFor({"/games/Lake.mvg", 0}), address, 300);
    ASSERT_TRUE(start.Finish());
    EXPECT_FALSE(start.taken);
}

TEST_F(HandOffSocket, malformed_or_oversized_request_is_dropped_unanswered)
{
    ASSERT_TRUE(handOff.Listen(address));
    EXPECT_FALSE(Send(QByteArray("delete\0/a.mvg\0", 14)));
    // Ten bytes over the limit and without a zero byte, so it can not be complete at any length;
    // the game has to drop it by size.
    EXPECT_FALSE(Send(QByteArray(TInstanceHandOff::MaximumRequestSize + 10, 'x')));
    // The game still listens afterwards.
    EXPECT_TRUE(Send(HandOffRequestFor({"/games/Lake.mvg", 0})));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !received.empty(); }));
    // A count of one shows that neither of the dropped requests reached the handler.
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(HandOffSocket, request_in_pieces_is_put_together_and_answered)
{
    ASSERT_TRUE(handOff.Listen(address));
    const QByteArray request = HandOffRequestFor({"/games/Lake.mvg", 0});
    const std::unique_ptr<QLocalSocket> peer = Connect();
    // Up to and past the first field's end, then the rest.
    ASSERT_NO_FATAL_FAILURE(Write(*peer, request.left(7)));
    // Time for the game to read the first piece and, if it were wrong, to act on it too early.
    ProcessEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(received.empty());
    ASSERT_NO_FATAL_FAILURE(Write(*peer, request.mid(7)));
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].File, GetFullPath("/games/Lake.mvg"));
    // Peer and game share this thread, so the answer arrives only while events are processed. A
    // closed connection also ends the wait, and the comparison below then shows what is missing.
    ASSERT_TRUE(ProcessEventsUntil([&] { return peer->bytesAvailable() >= 3 || !peer->isOpen(); }));
    EXPECT_EQ(peer->readAll(), QByteArray("ok\0", 3));
}

TEST_F(HandOffSocket, peer_that_leaves_midway_is_dropped_and_the_game_still_listens)
{
    ASSERT_TRUE(handOff.Listen(address));
    {
        const std::unique_ptr<QLocalSocket> peer = Connect();
        // 4 + 1 + 9 = 14 bytes: the path is cut off and its closing zero is missing. The block's
        // end then closes the connection.
        ASSERT_NO_FATAL_FAILURE(Write(*peer, QByteArray("open\0/games/La", 14)));
        // Lets the game take in the connection and the piece before the peer disappears.
        ProcessEventsUntil([] { return false; }, 100);
    }
    EXPECT_TRUE(Send(HandOffRequestFor({"", 300})));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !received.empty(); }));
    // A request wrongly made from the piece could arrive late, so there is one more wait before
    // counting.
    ProcessEventsUntil([] { return false; }, 100);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].HelpTopic, 300);
}

TEST_F(HandOffSocket, request_waits_while_a_modal_window_is_open)
{
    ASSERT_TRUE(handOff.Listen(address));
    QDialog question;
    question.setModal(true);
    // Shown with show() and not exec(), which would not return before the dialog is closed and so
    // would hold up the test.
    question.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeModalWidget() == &question; }));
    // The second start must not have to wait for the user, so it gets its answer even now.
    EXPECT_TRUE(Send(HandOffRequestFor({"/games/Lake.mvg", 0})));
    // Taken and answered, but not handed on while the question is open.
    ProcessEventsUntil([] { return false; }, 500);
    EXPECT_TRUE(received.empty());
    question.close();
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.size() == 1; }));
}

#ifndef _WIN32
TEST_F(HandOffSocket, socket_left_by_an_ended_game_is_replaced)
{
    // What a killed game leaves: the name taken by a file that nobody listens on.
    QFile left(address);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    // A socket can not be bound to a name that exists, so this succeeds only if the leftover is
    // cleared away first.
    ASSERT_TRUE(handOff.Listen(address));
    EXPECT_TRUE(Send(HandOffRequestFor({"/games/Lake.mvg", 0})));
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.size() == 1; }));
}

TEST_F(HandOffSocket, socket_is_this_users_alone_and_goes_with_the_game)
{
    const QByteArray path = QFile::encodeName(address);
    {
        // A game of the test's own instead of the fixture's, so that its end can be watched at the
        // close of the block.
        TInstanceHandOff game([](const TCommandLine&) {});
        ASSERT_TRUE(game.Listen(address));
        struct stat status {};
        ASSERT_EQ(stat(path.constData(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
        EXPECT_EQ(status.st_uid, geteuid());
        // The mask 077 picks the bits of group and others: 0600 leaves 0, while 0660 would leave
        // 060.
        EXPECT_EQ(status.st_mode & 077, 0u) << "group or others may connect";
    }
    struct stat status {};
    // The name must be gone along with the game, so that a later start does not find a dead
    // socket.
    EXPECT_NE(stat(path.constData(), &status), 0);
}

TEST_F(HandOffSocket, name_too_long_for_a_socket_is_refused)
{
    // A Unix socket's address has room for about a hundred bytes, so 200 characters do not fit
    // although they are a valid file name. Listen must report this and not bind to a shortened
    // name.
    EXPECT_FALSE(handOff.Listen(folder.filePath(QString(200, 'n'))));
}

TEST_F(HandOffSocket, a_name_that_is_no_utf8_is_handed_over_byte_for_byte)
{
    ASSERT_TRUE(handOff.Listen(address));
    EXPECT_TRUE(Send(HandOffRequestFor({"/games/caf\xe9.mvg", 0})));
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].File, "/games/caf\xe9.mvg");
}

// A listener of another user, as one who took the name first would be: a process that
// drops to the user nobody and listens on the address. It must get nothing, not even the
// start of the request, and the second start must not count it as taken.
TEST_F(HandOffSocket, a_listener_of_another_user_receives_nothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a listener of another user needs root to be made";
    constexpr uid_t Nobody = 65534;
    // A folder that user may enter: the test's own temporary folders are the test user's alone.
    QTemporaryDir shared("/tmp/mosavel-hand-off-XXXXXX");
    ASSERT_TRUE(shared.isValid());
    // QTemporaryDir makes its folder for the owner alone, and the other user has to create a
    // socket in it.
    ASSERT_EQ(chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
    // Replaces the fixture's address for this test.
    address = shared.filePath("Mosavel-hand-off");
    const QByteArray path = QFile::encodeName(address);
    // The child reports twice through this pipe: one byte when it is listening, then the count of
    // bytes it received. The parent can so connect without guessing how long the start takes.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls here: the child of a threaded program.
        close(report[0]);
        // The group goes first: once the user is changed, the process no longer has the right to
        // change its group.
        if (setgid(Nobody) != 0 || setuid(Nobody) != 0)
            _exit(2);
        const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un name{};
        name.sun_family = AF_UNIX;
        // The structure was zeroed, so the copied path is terminated. It is short enough for the
        // field: 28 bytes for the folder, one slash and 16 for the name make 45.
        std::memcpy(name.sun_path, path.constData(), std::size_t(path.size()));
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&name), sizeof name) != 0 ||
            listen(listener, 4) != 0)
            _exit(3);
        char ready = 'L';
        (void)!write(report[1], &ready, 1);
        const int peer = accept(listener, nullptr, nullptr);
        char received[256];
        ssize_t total = 0;
        // Reads until the other end closes, so the total covers everything that was sent on the
        // connection.
        for (ssize_t got; peer >= 0 && (got = read(peer, received, sizeof received)) > 0;)
            total += got;
        // Capped so that it fits into a single char: 250 bytes are reported as 100. The test only
        // asks whether it is 0.
        const char count = total > 100 ? char(100) : char(total);
        (void)!write(report[1], &count, 1);
        // Ends the child at once, without running the parent's exit handlers or the rest of the
        // tests in the copy.
        _exit(0);
    }
    // While the parent held this end open, its read would not see the end of the pipe if the child
    // died early, and would wait forever.
    close(report[1]);
    char ready = 0;
    if (read(report[0], &ready, 1) != 1) {
        int status = 0;
        waitpid(child, &status, 0);
        FAIL() << "the other user's listener did not start: " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    // Called directly, without TSecondStart: the listener is in another process, so no event loop
    // has to turn here.
    EXPECT_FALSE(HandToRunningInstance(HandOffRequestFor({"/games/Secret plans.mvg", 0}), DeadlineMs, address));
    // Starts at -1 so that a failed read is not mistaken for a count of 0.
    char count = -1;
    EXPECT_EQ(read(report[0], &count, 1), 1);
    EXPECT_EQ(count, 0) << "the other user's listener received bytes of the request";
    close(report[0]);
    int status = 0;
    // Collects the ended child, so no zombie stays behind, and gives its exit code for the last
    // check: 2 for the change of user, 3 for the socket.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
#endif

namespace GameFileTest {
// Adds nothing to GameFile but the name of the suite.
class OpenFile : public GameFile {};

TEST_F(OpenFile, game_file_asks_to_save_the_modified_game_then_loads)
{
    const std::string picture = WritePicture("Lake.png");
    StartPlayedGame(picture);
    const std::string game = Path("Lake.mvg");
    form->SaveGameTo(game);
    const int32_t savedMoves = form->Game.Board().MovesCount;
    // The flag brings up the question, and the five extra moves make the board differ from the
    // file. With 3 saved moves the board now has 8.
    EditBoard(*form, [](TPieceMap& board) {
        board.Modified = true;
        board.MovesCount += 5;
    });

    // Cancel here means going on without saving: the checks below expect the file to be loaded all
    // the same.
    dialogs.answers = {AnswerCancel};
    OpenFileInGame(*form, game);
    // Loading goes on after the call has returned, so nothing can be checked before this.
    WaitForLoads(*form);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, SaveModifiedGameQuestion);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(form->windowTitle().toStdString(), "Mosavel - " + game);
    EXPECT_EQ(form->LastGameTitle, game);
    // Back at the saved count, 3 in the example. Had the modified game been saved over the file
    // first, 8 would have come back.
    EXPECT_EQ(form->Game.Board().MovesCount, savedMoves);
}

TEST_F(OpenFile, picture_starts_a_new_game_and_a_relative_name_is_made_absolute)
{
    const std::string picture = WritePicture("Lake.png");
    const QString saved = QDir::currentPath();
    // The current folder belongs to the whole process, so it is changed only until the load is
    // done and put back before the checks.
    QDir::setCurrent(folder.path());
    OpenFileInGame(*form, "Lake.png");
    WaitForLoads(*form);
    QDir::setCurrent(saved);
    EXPECT_TRUE(dialogs.errors.empty());
    // The game was given a bare name and must hold the full path, since the current folder is no
    // longer the one it was relative to.
    EXPECT_EQ(form->PictureTitle, picture);
    EXPECT_FALSE(form->PuzzlePictureImage->isHidden());
}

TEST_F(OpenFile, missing_game_file_is_reported_and_the_game_on_screen_stays)
{
    const std::string picture = WritePicture("Lake.png");
    StartGame(picture);
    // A snapshot from before the attempt, to compare with what is shown after the failure.
    const TShownGame before = Shown();
    OpenFileInGame(*form, Path("gone.mvg"));
    WaitForLoads(*form);
    // The load must have failed with a single message; the check is fatal because the next line
    // takes that message by index.
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].description, "Failed to load game.");
    ExpectSameGame(before, Shown());
}
}  // namespace GameFileTest

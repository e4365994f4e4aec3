// Where a second start reaches the running game, and who is at the other end: the runtime
// folder when there is one, else a folder of the user's alone in the shared temporary folder,
// which is refused when anyone else could have made or entered it; and the other end's user
// as the kernel recorded it.
#include "platform/LocalConnection.h"

#include "TestHome.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Serves as user and as group number of the other party in the tests that need root.
constexpr uid_t Nobody = 65534;

// No runtime folder, and a temporary folder of the test's own (shared by everyone: 1777).
class HandOffAddressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both variables must be set when a test starts, as a std::string cannot be made from a
        // null pointer. They are copied before the calls below, which may change the storage
        // getenv points into.
        SavedRuntime = std::getenv("XDG_RUNTIME_DIR");
        SavedTemp = std::getenv("TMPDIR");
        Temp = TestHome::MakeFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A separate chmod, because the umask takes bits from the mode of a new folder. The sticky
        // bit in 1777 lets only an entry's owner, the folder's owner or root remove or rename it.
        ASSERT_EQ(chmod(Temp.c_str(), 01777), 0);
        unsetenv("XDG_RUNTIME_DIR");
        setenv("TMPDIR", Temp.c_str(), 1);
        // The folder GetHandOffAddress is expected to choose, named by the effective user: for
        // user 1000 it is Temp + "/Mosavel-1000".
        Private = Temp + "/Mosavel-" + std::to_string(geteuid());
    }
    void TearDown() override
    {
        setenv("XDG_RUNTIME_DIR", SavedRuntime.c_str(), 1);
        setenv("TMPDIR", SavedTemp.c_str(), 1);
    }
    std::string SavedRuntime, SavedTemp, Temp, Private;
};
}  // namespace

TEST_F(HandOffAddressTest, the_runtime_folder_is_taken_as_it_is)
{
    // SetUp took the variable away; with it back, the address must lie directly in the runtime
    // folder.
    setenv("XDG_RUNTIME_DIR", SavedRuntime.c_str(), 1);
    EXPECT_EQ(GetHandOffAddress("Mosavel-hand-off"), SavedRuntime + "/Mosavel-hand-off");
    EXPECT_NE(access(Private.c_str(), F_OK), 0) << "no folder made in the temporary folder";
}

TEST_F(HandOffAddressTest, without_a_runtime_folder_a_private_folder_is_made_and_used_again)
{
    umask(0);  // the folder's mode must not depend on the umask
    const std::string address = GetHandOffAddress("Mosavel-hand-off");
    umask(022);
    EXPECT_EQ(address, Private + "/Mosavel-hand-off");
    struct stat status {};
    // lstat, not stat: a link to a folder would pass for a folder with stat.
    ASSERT_EQ(lstat(Private.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The mask takes in the set-user, set-group and sticky bits too, so none of them may be set
    // either.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, geteuid());
    EXPECT_EQ(GetHandOffAddress("Mosavel-hand-off"), address) << "the folder found again";
}

TEST_F(HandOffAddressTest, a_folder_of_that_name_that_is_not_the_users_alone_is_refused)
{
    // The target of the link case is itself private and the user's own, so that case can be
    // refused only for being a link.
    const std::string mine = TestHome::MakeFolder(std::string("mine-") + std::to_string(getpid()));
    ASSERT_EQ(chmod(mine.c_str(), 0700), 0);
    const struct {
        const char* name;
        // Plants one unsuitable entry at Private and tells whether that worked. The modes are set
        // by chmod because mkdir obeys the umask: 0730 under umask 022 would become 0710 and lose
        // the very bit the case is about.
        std::function<bool()> make;
    } cases[] = {
        {"others may enter it", [&] { return mkdir(Private.c_str(), 0700) == 0 && chmod(Private.c_str(), 0755) == 0; }},
        {"its group may write it", [&] { return mkdir(Private.c_str(), 0700) == 0 && chmod(Private.c_str(), 0730) == 0; }},
        {"a link to a private folder", [&] { return symlink(mine.c_str(), Private.c_str()) == 0; }},
        {"a file", [&] { TestHome::WriteFile(Private, ""); return true; }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.make()) << c.name;
        EXPECT_EQ(GetHandOffAddress("Mosavel-hand-off"), "") << c.name;
        // Clears the name for the next case. remove takes a link and not its target, and a folder
        // only when empty, so it also shows that the refusal left nothing inside.
        ASSERT_EQ(remove(Private.c_str()), 0) << c.name;
    }
}

TEST_F(HandOffAddressTest, a_folder_of_that_name_made_by_another_user_is_refused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a folder of another user needs root to be made";
    ASSERT_EQ(mkdir(Private.c_str(), 0700), 0);
    // The mode stays 0700, so the owner is the only ground for refusal, even though root could use
    // the folder.
    ASSERT_EQ(chown(Private.c_str(), Nobody, Nobody), 0);
    EXPECT_EQ(GetHandOffAddress("Mosavel-hand-off"), "");
}

TEST(ConnectionPeer, the_other_end_of_a_connection_is_this_user)
{
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    EXPECT_EQ(GetThisUser(), std::to_string(geteuid()));
    // The second argument names the role of the other end, not of the descriptor passed in.
    EXPECT_EQ(GetConnectionPeerUser(ends[0], TConnectionEnd::Listener), GetThisUser());
    EXPECT_TRUE(IsPeerOfThisUser(ends[1], TConnectionEnd::Client));
    close(ends[0]);
    close(ends[1]);
    // No connection at all: nobody can be told, and nobody counts as this user.
    int plain[2];
    // A pipe is no socket, so the kernel has no user on record for its other end.
    ASSERT_EQ(pipe(plain), 0);
    EXPECT_EQ(GetConnectionPeerUser(plain[0], TConnectionEnd::Listener), "");
    EXPECT_FALSE(IsPeerOfThisUser(plain[0], TConnectionEnd::Listener));
    close(plain[0]);
    close(plain[1]);
    EXPECT_FALSE(IsPeerOfThisUser(-1, TConnectionEnd::Client));
    // The right kind of socket, but nobody at the other end: that must not count as this user
    // either.
    const int unconnected = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_FALSE(IsPeerOfThisUser(unconnected, TConnectionEnd::Listener));
    close(unconnected);
}

// Both ways between this process and one of the user nobody: each end sees the other's user.
TEST(ConnectionPeer, a_process_of_another_user_is_told_apart_at_either_end)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a process of another user needs root to be made";
    // A folder that user may enter: the test home is the test user's alone.
    std::string folder = "/tmp/mosavel-peer-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    // mkdtemp makes the folder with mode 0700; the other user has to enter it and, in the first
    // round, create a socket in it.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    for (const bool childListens : {true, false}) {
        const std::string path = folder + (childListens ? "/theirs" : "/ours");
        sockaddr_un name{};
        name.sun_family = AF_UNIX;
        // Strictly less leaves room for the closing null: path.copy writes none, and the zeroed
        // structure supplies it.
        ASSERT_LT(path.size(), sizeof name.sun_path);
        path.copy(name.sun_path, path.size());
        int ours = -1;
        if (!childListens) {
            // Listening starts before the fork, so the child's connect cannot come too early. The
            // chmod is needed because connecting takes write permission on the socket file.
            ours = socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_EQ(bind(ours, reinterpret_cast<sockaddr*>(&name), sizeof name), 0);
            ASSERT_EQ(chmod(path.c_str(), 0777), 0);
            ASSERT_EQ(listen(ours, 1), 0);
        }
        // The child writes one byte here once it listens or is connected, so this process need not
        // guess how long that takes.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first: once the user is no longer root, the process may not change
            // its group.
            if (setgid(Nobody) != 0 || setuid(Nobody) != 0)
                _exit(2);
            const int socketOfChild = socket(AF_UNIX, SOCK_STREAM, 0);
            if (childListens) {
                if (bind(socketOfChild, reinterpret_cast<sockaddr*>(&name), sizeof name) != 0 ||
                    listen(socketOfChild, 1) != 0)
                    _exit(3);
                (void)!write(ready[1], "L", 1);
                const int accepted = accept(socketOfChild, nullptr, nullptr);
                char byte;
                (void)!read(accepted, &byte, 1);
            } else {
                if (connect(socketOfChild, reinterpret_cast<sockaddr*>(&name), sizeof name) != 0)
                    _exit(4);
                (void)!write(ready[1], "C", 1);
                char byte;
                (void)!read(socketOfChild, &byte, 1);
            }
            // _exit skips the exit handlers and buffered output that the forked copy shares with
            // the test program.
            _exit(0);
        }
        // Without this the read below would never see the pipe's end when the child dies early,
        // and the test would hang.
        close(ready[1]);
        char sign = 0;
        if (read(ready[0], &sign, 1) != 1) {
            int status = 0;
            waitpid(child, &status, 0);
            FAIL() << "the other user's process did not get ready: " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        close(ready[0]);
        int connection = -1;
        if (childListens) {
            connection = socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_EQ(connect(connection, reinterpret_cast<sockaddr*>(&name), sizeof name), 0);
        } else {
            connection = accept(ours, nullptr, nullptr);
            ASSERT_GE(connection, 0);
        }
        const TConnectionEnd other = childListens ? TConnectionEnd::Listener : TConnectionEnd::Client;
        EXPECT_EQ(GetConnectionPeerUser(connection, other), std::to_string(Nobody)) << childListens;
        EXPECT_FALSE(IsPeerOfThisUser(connection, other)) << childListens;
        // The child sits in a read that ends with this close; waiting for it first would leave
        // both processes waiting for each other.
        close(connection);
        if (ours >= 0)
            close(ours);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // A socket file outlives its socket, and rmdir below needs an empty folder.
        unlink(path.c_str());
    }
    rmdir(folder.c_str());
}

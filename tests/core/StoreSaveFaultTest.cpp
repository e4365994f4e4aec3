// Faults during a save of a game through the stored text list: a read-only file system, a
// full file system, and the saving process killed at the write, just before its rename and
// just after it. In every case the file on disk is a whole game afterwards: the previous one
// unless the new one was complete and in place.
//
// Permission bits do not bind the superuser, so the file-system faults are made with mounts,
// which need root: without it those cases are skipped with a message saying so.
#include "ReliabilityFiles.h"

#include "core/store/StoredTextList.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Reliability;

namespace {
// What the test saves: the previous game a 7 by 7 board, the new one 30 by 30 with its
// counters changed, so that the two differ in every section and in size.
struct TGameWriter {
    int32_t Cells;
    int32_t Moves;
    void Write(TStoredTextList& list)
    {
        list.WriteInt("MosavelGame", "ColumnsCount", Cells == 49 ? 7 : 30);
        list.WriteText("MosavelGame", "PictureTitle", "/home/player/Pictures/" + std::string(200, 'p') + ".jpg");
        list.WriteInt("MosavelGame", "MovesCount", Moves);
        list.EraseSection("Map");
        for (int32_t n = 0; n < Cells; ++n) {
            list.WriteInt("Map", "C" + std::to_string(n), (n * 7 + Moves) % 30);
            list.WriteInt("Map", "R" + std::to_string(n), n / 30);
            list.WriteBool("Map", "FH" + std::to_string(n), n % 2 == 0);
            list.WriteBool("Map", "FV" + std::to_string(n), n % 3 == 0);
        }
    }
};

// Saves the previous or the new game to the path with a list of its own; true when saved.
bool SaveGame(bool newGame, const std::string& path)
{
    TGameWriter game{newGame ? 900 : 49, newGame ? 4321 : 3};
    TStoredTextList list(path);
    list.OnSave = TStoredTextListEvent(&game, &TGameWriter::Write);
    return list.Save(path, false);
}

constexpr bool PreviousGame = false;
constexpr bool NewGame = true;

// The bytes each game saves as, made once beside the test's folders.
std::string SavedBytes(bool newGame, const fs::path& folder)
{
    const std::string path = (folder / (newGame ? "new.mvg" : "previous.mvg")).string();
    ScriptedDialogs user;
    EXPECT_TRUE(SaveGame(newGame, path));
    std::string bytes = ReadBytes(path);
    fs::remove(path);
    return bytes;
}

class StoreSaveFault : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.IsValid());
        games = folder.Path() / "games";
        fs::create_directory(games);
        target = (games / "game.mvg").string();
        previousBytes = SavedBytes(PreviousGame, folder.Path());
        newBytes = SavedBytes(NewGame, folder.Path());
        ASSERT_NE(previousBytes, newBytes);
        ScriptedDialogs user;
        ASSERT_TRUE(SaveGame(PreviousGame, target));
        ASSERT_EQ(ReadBytes(target), previousBytes);
    }
    void TearDown() override
    {
        for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
            umount2(it->c_str(), MNT_DETACH);
    }

    // Mounts for the test's own folders, undone at its end; false when not allowed here.
    bool Mount(const char* source, const fs::path& at, const char* type, unsigned long flags, const char* data)
    {
        if (mount(source, at.c_str(), type, flags, data) != 0)
            return false;
        if ((flags & MS_REMOUNT) == 0)
            mounts.push_back(at.string());
        return true;
    }

    // The save fails with its one report and leaves the previous file and nothing else.
    void ExpectFailedSaveKeepsPreviousGame(const std::string& path)
    {
        ScriptedDialogs user;
        EXPECT_FALSE(SaveGame(NewGame, path));
        EXPECT_EQ(user.ErrorDescriptions(), std::vector<std::string>{"Failed to save file."});
        EXPECT_EQ(ReadBytes(path), previousBytes);
        EXPECT_EQ(EntriesOf(fs::path(path).parent_path()), std::vector<std::string>{"game.mvg"});
    }

    TScratchFolder folder;
    fs::path games;
    std::string target;
    std::string previousBytes;
    std::string newBytes;
    std::vector<std::string> mounts;
};

// A child that is killed and reaped when the test leaves early, so that no stopped process
// outlives a failed assertion.
struct TChild {
    pid_t pid = -1;
    ~TChild()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Waits for the child to end or stop; an ended child is reaped and forgotten.
    pid_t Wait(int& status, int options = 0)
    {
        const pid_t waited = waitpid(pid, &status, options);
        if (waited == pid && (WIFEXITED(status) || WIFSIGNALED(status)))
            pid = -1;
        return waited;
    }
};

// Runs the save of the new game in a child; `prepare` runs in the child first.
template <class Prepare>
pid_t SaveInChild(const std::string& path, Prepare prepare)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        prepare();
        ScriptedDialogs user;
        const bool saved = SaveGame(NewGame, path);
        _exit(saved ? 0 : 1);  // no exit handlers: the parent's leak check is the parent's
    }
    return child;
}
}  // namespace

TEST_F(StoreSaveFault, read_only_file_system_keeps_the_previous_game)
{
    const fs::path readOnly = folder.Path() / "read-only";
    fs::create_directory(readOnly);
    if (!Mount(games.c_str(), readOnly, nullptr, MS_BIND, nullptr) ||
        !Mount(nullptr, readOnly, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr))
        GTEST_SKIP() << "mounting a read-only view of the games folder needs root (" << std::strerror(errno) << ")";
    ExpectFailedSaveKeepsPreviousGame((readOnly / "game.mvg").string());
}

TEST_F(StoreSaveFault, full_file_system_keeps_the_previous_game)
{
    const fs::path small = folder.Path() / "small";
    fs::create_directory(small);
    if (!Mount("tmpfs", small, "tmpfs", 0, "size=64k,mode=0700"))
        GTEST_SKIP() << "mounting a small file system needs root (" << std::strerror(errno) << ")";
    const std::string path = (small / "game.mvg").string();
    WriteBytes(path, previousBytes);
    // Fill what is left; the new game needs more than a page.
    {
        std::ofstream filler(small / ".filler", std::ios::binary);
        const std::string page(4096, 'f');
        while (filler.write(page.data(), page.size()))
            ;
    }
    ASSERT_LT(fs::space(small).available, 8192u);
    {
        ScriptedDialogs user;
        EXPECT_FALSE(SaveGame(NewGame, path));
        EXPECT_EQ(user.ErrorDescriptions(), std::vector<std::string>{"Failed to save file."});
    }
    EXPECT_EQ(ReadBytes(path), previousBytes);
    EXPECT_EQ(EntriesOf(small), (std::vector<std::string>{".filler", "game.mvg"}));

    // Once there is room again the same save goes through.
    fs::remove(small / ".filler");
    ScriptedDialogs user;
    EXPECT_TRUE(SaveGame(NewGame, path));
    EXPECT_EQ(ReadBytes(path), newBytes);
}

TEST_F(StoreSaveFault, killed_at_the_write_keeps_the_previous_game)
{
    // The file size limit kills the child inside the write that passes 4096 bytes: the signal
    // is the kernel's, at the write itself, in the middle of the new game.
    TChild child{SaveInChild(target, [] {
        const rlimit small{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);
        signal(SIGXFSZ, SIG_DFL);
    })};
    ASSERT_GT(child.pid, 0);
    const pid_t pid = child.pid;
    int status = 0;
    ASSERT_EQ(child.Wait(status), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not killed, status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(ReadBytes(target), previousBytes);

    // A later save is not hindered by what the killed one left behind, and takes it away.
    ASSERT_EQ(EntriesOf(games).size(), 2u) << "the killed save left no file of its own";
    ScriptedDialogs user;
    EXPECT_TRUE(SaveGame(NewGame, target));
    EXPECT_EQ(ReadBytes(target), newBytes);
    EXPECT_EQ(EntriesOf(games), std::vector<std::string>{"game.mvg"});
}

TEST_F(StoreSaveFault, stopped_in_the_write_then_killed_keeps_the_previous_game)
{
    // The child stops itself from within the write that passes the limit; the test looks at
    // the folder while the save stands still half written, then kills it.
    TChild child{SaveInChild(target, [] {
        const rlimit small{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);
        struct sigaction stopHere {};
        stopHere.sa_handler = [](int) { raise(SIGSTOP); };
        sigaction(SIGXFSZ, &stopHere, nullptr);
    })};
    ASSERT_GT(child.pid, 0);
    const pid_t pid = child.pid;
    int status = 0;
    ASSERT_EQ(child.Wait(status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the child did not stop in its write, status " << status;

    EXPECT_EQ(ReadBytes(target), previousBytes);
    const std::vector<std::string> entries = EntriesOf(games);
    ASSERT_EQ(entries.size(), 2u) << "no file of the new game beside the previous one";
    for (const std::string& name : entries) {
        if (name != "game.mvg") {
            EXPECT_LE(fs::file_size(games / name), 4096u);
        }
    }

    kill(pid, SIGKILL);
    ASSERT_EQ(child.Wait(status), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(ReadBytes(target), previousBytes);
}

namespace {
bool IsRename(long number)
{
    return number == SYS_rename || number == SYS_renameat || number == SYS_renameat2;
}

// Traces the child's system calls and kills it at the first rename: at its entry, before the
// kernel has done it, or at its exit, right after. False when tracing is not possible here.
bool KillAtRename(pid_t child, bool afterIt, std::string& failure)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        failure = "the child did not stop for the tracer";
        return true;
    }
    if (ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0)
        return false;
    int signalToPass = 0;
    long lastEntry = -1;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, child, nullptr, signalToPass) != 0)
            return false;
        signalToPass = 0;
        if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
            failure = "the save ended without a rename";
            return true;
        }
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signalToPass = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0)
            return false;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY)
            lastEntry = static_cast<long>(info.entry.nr);
        const bool atEntry = info.op == PTRACE_SYSCALL_INFO_ENTRY && IsRename(lastEntry);
        const bool atExit = info.op == PTRACE_SYSCALL_INFO_EXIT && IsRename(lastEntry);
        if ((!afterIt && atEntry) || (afterIt && atExit)) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return true;
        }
    }
}
}  // namespace

TEST_F(StoreSaveFault, killed_around_the_rename_leaves_one_whole_game)
{
    for (const bool afterIt : {false, true}) {
        SCOPED_TRACE(afterIt ? "killed right after the rename" : "killed right before the rename");
        ScriptedDialogs user;
        ASSERT_TRUE(SaveGame(PreviousGame, target));
        TChild child{SaveInChild(target, [] {
            if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
                _exit(3);
            raise(SIGSTOP);
        })};
        ASSERT_GT(child.pid, 0);
        std::string failure;
        if (KillAtRename(child.pid, afterIt, failure)) {
            child.pid = -1;  // killed and reaped by the tracer
        } else {
            GTEST_SKIP() << "tracing system calls is not allowed here (" << std::strerror(errno) << ")";
        }
        ASSERT_EQ(failure, "");
        if (afterIt) {
            EXPECT_EQ(ReadBytes(target), newBytes);
        } else {
            EXPECT_EQ(ReadBytes(target), previousBytes);
            // The new game was complete beside it, waiting for its rename.
            bool complete = false;
            for (const std::string& name : EntriesOf(games))
                if (name != "game.mvg")
                    complete = complete || ReadBytes(games / name) == newBytes;
            EXPECT_TRUE(complete);
        }
        // The next save of the file takes whatever the killed one left.
        ASSERT_TRUE(SaveGame(NewGame, target));
        EXPECT_EQ(ReadBytes(target), newBytes);
        EXPECT_EQ(EntriesOf(games), std::vector<std::string>{"game.mvg"});
    }
}

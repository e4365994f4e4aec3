// The one durable replacement of a file, through each of its writers: the store's save (as
// core asks for it), the launcher writer and the file copy.
#include "platform/posix/DurableReplace.h"

#include "TestHome.h"
#include "core/error/SystemError.h"
#include "core/store/FileReplacement.h"
#include "platform/AtomicFile.h"
#include "platform/posix/FileCopy.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
// One way of replacing a file, so that each test can put the same demands on all of them. Name
// labels the failures, and two tests also compare it to pick out the file copy, whose source they
// prepare themselves.
struct TWriter {
    const char* Name;
    // Replaces path with content; the system code.
    std::function<int32_t(const std::string& path, const std::string& content)> Write;
};

// Made on the first call and kept for the whole process. The copy's sources lie here, apart from
// the folders whose entries the tests compare.
std::string SourceFolder()
{
    static const std::string folder = TestHome::MakeFolder("durable-sources");
    return folder;
}

const std::vector<TWriter>& Writers()
{
    static const std::vector<TWriter> writers = {
        {"the store's save",
         [](const std::string& path, const std::string& content) {
             return InstalledFileReplacement()->ReplaceFile(path, content).Code;
         }},
        {"the launcher writer", [](const std::string& path,
                                   const std::string& content) { return WriteFileAtomically(path, content, 0644); }},
        {"the file copy",
         [](const std::string& path, const std::string& content) {
             // The copy takes a path and not content, so the content first goes into a source
             // file, overwritten by each call.
             const std::string source = SourceFolder() + "/source";
             TestHome::WriteFile(source, content);
             return CopyFileTo(source, path, true);
         }},
    };
    return writers;
}

// Lists hidden names too, so a temporary file left behind shows up. The order of a directory
// iteration is unspecified, hence the sort.
std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

TEST(DurableReplace, the_temporary_name_is_short_fixed_per_file_and_beside_it)
{
    // 255 bytes is the longest name common Linux file systems take, so a temporary name made by
    // adding to it could not be created.
    const std::string longName(255, 'n');
    const std::string temporary = TemporaryNameBeside("/games/" + longName);
    EXPECT_EQ(temporary.rfind("/games/.", 0), 0u) << temporary;
    // The 21 bytes include the leading dot and do not grow with the file's own name.
    EXPECT_EQ(temporary.size(), std::string("/games/").size() + 21) << temporary;
    EXPECT_EQ(TemporaryNameBeside("/games/" + longName), temporary);
    // The two names differ in their last byte only, so a temporary name built from just the
    // beginning of the name would fail here.
    EXPECT_NE(TemporaryNameBeside("/games/" + std::string(254, 'n') + "m"), temporary);
    EXPECT_EQ(TemporaryNameBeside("game.mvg").find('/'), std::string::npos);
}

TEST(DurableReplace, every_writer_replaces_a_file_of_any_name_the_file_system_takes)
{
    for (const TWriter& writer : Writers()) {
        for (const size_t length : {size_t{1}, size_t{244}, size_t{255}}) {
            SCOPED_TRACE(std::string(writer.Name) + ", a name of " + std::to_string(length) + " bytes");
            const std::string folder = TestHome::MakeFolder("durable-names");
            const std::string name(length, 'g');
            const std::string path = folder + "/" + name;
            // The first write creates the file and the second replaces it, so both cases are
            // covered for each length.
            ASSERT_EQ(writer.Write(path, "first"), SystemCode::Success);
            ASSERT_EQ(writer.Write(path, "second, longer"), SystemCode::Success);
            EXPECT_EQ(TestHome::ReadFile(path), "second, longer");
            EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{name});
        }
    }
}

TEST(DurableReplace, what_a_killed_writer_left_goes_with_the_next_write_of_that_file)
{
    for (const TWriter& writer : Writers()) {
        // Without root's privileges, a file of mode 0444 cannot be opened for writing, nor one of
        // mode 0200 for reading, so a writer must get past a leftover whose contents it may not
        // open. The trace shows the mode in decimal: 0600 appears as 384.
        for (const mode_t leftoverMode : {mode_t{0600}, mode_t{0444}, mode_t{0200}}) {
            SCOPED_TRACE(std::string(writer.Name) + ", a leftover of mode " + std::to_string(leftoverMode));
            const std::string folder = TestHome::MakeFolder("durable-leftover");
            const std::string path = folder + "/game.mvg";
            TestHome::WriteFile(path, "previous");
            // Nobody holds a lock on this file, which is what sets it apart from the temporary
            // file of a writer still at work.
            const std::string leftover = TemporaryNameBeside(path);
            TestHome::WriteFile(leftover, "half a game");
            ASSERT_EQ(chmod(leftover.c_str(), leftoverMode), 0);
            ASSERT_EQ(writer.Write(path, "new"), SystemCode::Success);
            EXPECT_EQ(TestHome::ReadFile(path), "new");
            EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"game.mvg"});
        }
    }
}

TEST(DurableReplace, a_link_at_the_temporary_name_is_removed_and_never_written_through)
{
    for (const TWriter& writer : Writers()) {
        SCOPED_TRACE(writer.Name);
        const std::string folder = TestHome::MakeFolder("durable-planted");
        const std::string path = folder + "/game.mvg";
        const std::string elsewhere = TestHome::MakeFolder("durable-elsewhere") + "/precious";
        TestHome::WriteFile(elsewhere, "precious");
        // A writer that opened the temporary name and followed the link would overwrite the file
        // in the other folder; its content is checked below.
        ASSERT_EQ(symlink(elsewhere.c_str(), TemporaryNameBeside(path).c_str()), 0);
        ASSERT_EQ(writer.Write(path, "new"), SystemCode::Success);
        EXPECT_EQ(TestHome::ReadFile(path), "new");
        EXPECT_EQ(TestHome::ReadFile(elsewhere), "precious");
        EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"game.mvg"});
    }
}

TEST(DurableReplace, a_writer_at_work_on_the_same_file_makes_a_second_one_fail_as_in_use)
{
    for (const TWriter& writer : Writers()) {
        SCOPED_TRACE(writer.Name);
        const std::string folder = TestHome::MakeFolder("durable-busy");
        const std::string path = folder + "/game.mvg";
        TestHome::WriteFile(path, "previous");
        // The first writer holds its temporary file locked, as it does while it writes.
        const std::string temporary = TemporaryNameBeside(path);
        // O_EXCL makes sure that this descriptor belongs to a file created here and not to one
        // that was already there.
        const int first = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(first, 0);
        ASSERT_EQ(write(first, "first", 5), 5);
        // A flock lock belongs to the open file and not to the process, so the writer's own open
        // of the same name conflicts with it although both happen in this process.
        ASSERT_EQ(flock(first, LOCK_EX), 0);
        // The second writer must return with the code instead of waiting, since the lock is
        // released only further down in this same thread. Neither the target nor the first
        // writer's temporary file may change.
        EXPECT_EQ(writer.Write(path, "second"), SystemCode::SharingViolation);
        EXPECT_EQ(TestHome::ReadFile(path), "previous");
        EXPECT_EQ(TestHome::ReadFile(temporary), "first");
        // Closing the only descriptor releases the lock but leaves the file with its five bytes in
        // place.
        close(first);
        // Once it has gone, its file is a leftover like any other.
        ASSERT_EQ(writer.Write(path, "second"), SystemCode::Success);
        EXPECT_EQ(TestHome::ReadFile(path), "second");
        EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"game.mvg"});
    }
}

TEST(DurableReplace, a_failed_write_leaves_the_file_and_no_temporary_file)
{
    for (const TWriter& writer : Writers()) {
        SCOPED_TRACE(writer.Name);
        const std::string folder = TestHome::MakeFolder("durable-failed");
        const std::string path = folder + "/game.mvg";
        TestHome::WriteFile(path, "previous");
        // Past the file size limit the write fails (the signal ignored, as the game does not
        // catch it); the copy's source is written before the limit is set.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The limit is set in a child because it holds for the whole process, and a lowered hard
        // limit cannot be raised again without privileges.
        if (child == 0) {
            // Twice the limit of 4096 bytes set below, so the content cannot fit whatever the size
            // of the single writes.
            const std::string content(8192, 'x');
            if (std::string(writer.Name) == "the file copy")
                TestHome::WriteFile(SourceFolder() + "/source-large", content);
            // By default this signal ends the process; ignored, it lets the write return an error
            // that the writer has to handle.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit small{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &small);
            // The copy is called directly, because its entry in Writers would write the source
            // under the limit too and fail before the copy began.
            const int32_t code = std::string(writer.Name) == "the file copy"
                                     ? CopyFileTo(SourceFolder() + "/source-large", path, true)
                                     : writer.Write(path, content);
            // The exit code is turned round: 0 means that the write failed, as wanted. _exit
            // leaves without running the exit handlers and static destructors the child inherited
            // from the test process.
            _exit(code == SystemCode::Success ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(TestHome::ReadFile(path), "previous");
        EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"game.mvg"});
    }
}

namespace {
// The system calls of a child that matter for durability, in order: the file a sync named
// (read from the child's descriptor table while it stands in the call) and the renames.
struct TTracedCall {
    // Set for link calls as well, since a link can also give the finished file its name.
    // SyncedPath stays empty then.
    bool IsRename = false;
    std::string SyncedPath;
};

// Expects a child that has asked to be traced and stopped itself. Follows it to its end, adding to
// calls as it goes, and returns true only when it exits with 0; after a false, calls holds what
// was seen until then.
bool TraceChild(pid_t child, std::vector<TTracedCall>& calls)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
        return false;
    // TRACESYSGOOD sets bit 0x80 in the stop signal of system calls, so they differ from a real
    // SIGTRAP: 133 against 5. EXITKILL ends the child if the test process dies.
    if (ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0)
        return false;
    int signalToPass = 0;
    for (;;) {
        // Lets the child run to the next edge of a system call or the next signal. The first round
        // passes 0, which drops the SIGSTOP the child raised.
        if (ptrace(PTRACE_SYSCALL, child, nullptr, signalToPass) != 0)
            return false;
        signalToPass = 0;
        if (waitpid(child, &status, 0) != child)
            return false;
        if (WIFEXITED(status) || WIFSIGNALED(status))
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // The child stopped for a signal of its own. It is delivered with the next resume,
            // without which tracing would swallow it.
            signalToPass = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0)
            return false;
        // Each call stops the child on entry and again on return. Taking entries only records it
        // once, at a moment when its arguments are at hand.
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY)
            continue;
        const auto number = static_cast<long>(info.entry.nr);
        if (number == SYS_rename || number == SYS_renameat || number == SYS_renameat2 || number == SYS_link ||
            number == SYS_linkat)
            calls.push_back({true, {}});
        else if (number == SYS_fsync || number == SYS_fdatasync) {
            const std::string descriptor =
                "/proc/" + std::to_string(child) + "/fd/" + std::to_string(info.entry.args[0]);
            // With an error code the read does not throw; a link that cannot be read gives an
            // empty path, which matches neither expected file.
            std::error_code error;
            calls.push_back({false, fs::read_symlink(descriptor, error).string()});
        }
    }
}
}  // namespace

TEST(DurableReplace, the_content_is_synced_before_the_rename_and_the_folder_after_it)
{
    for (const TWriter& writer : Writers()) {
        SCOPED_TRACE(writer.Name);
        const std::string folder = TestHome::MakeFolder("durable-synced");
        const std::string path = folder + "/game.mvg";
        TestHome::WriteFile(path, "previous");
        // Written before the fork, so that the trace holds the calls of the copy alone and not
        // those of preparing its source.
        if (std::string(writer.Name) == "the file copy")
            TestHome::WriteFile(SourceFolder() + "/source", "new");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
                _exit(3);
            // Waits here until the parent has set its trace options, so that no call of the writer
            // goes by unseen.
            raise(SIGSTOP);
            const int32_t code = std::string(writer.Name) == "the file copy"
                                     ? CopyFileTo(SourceFolder() + "/source", path, true)
                                     : writer.Write(path, "new");
            _exit(code == SystemCode::Success ? 0 : 1);
        }
        std::vector<TTracedCall> calls;
        const bool traced = TraceChild(child, calls);
        // Failing without a single recorded call is taken as tracing being refused. The child may
        // still stand stopped, so it is killed and reaped before the skip. A failure after some
        // calls were recorded fails the assertion below instead.
        if (!traced && calls.empty()) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            GTEST_SKIP() << "tracing system calls is not allowed here";
        }
        ASSERT_TRUE(traced);
        EXPECT_EQ(TestHome::ReadFile(path), "new");

        // The first rename divides the list: with the calls sync of the temporary file, rename,
        // sync of the folder, the first check looks only at the first entry and the second from
        // the rename on.
        const auto rename = std::find_if(calls.begin(), calls.end(), [](const TTracedCall& call) { return call.IsRename; });
        ASSERT_NE(rename, calls.end());
        const std::string temporary = TemporaryNameBeside(path);
        // Renamed before its content is on disk, the file could come out of a power loss under its
        // final name but empty or cut short.
        EXPECT_TRUE(std::any_of(calls.begin(), rename, [&](const TTracedCall& call) { return call.SyncedPath == temporary; }))
            << "the temporary file is not synced before its rename";
        // The new name is an entry of the folder, so it is the folder's own sync that makes the
        // rename last through a crash.
        EXPECT_TRUE(std::any_of(rename, calls.end(), [&](const TTracedCall& call) { return call.SyncedPath == folder; }))
            << "the folder is not synced after the rename";
    }
}

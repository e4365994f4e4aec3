/*
 * Checks the instance lock, the program's own path and arguments, and the terminate handler. What
 * another process would see is tested with a helper program, whose exit code tells whether a name
 * is held and whose output lines give its paths and arguments. The abort test runs in a child
 * process of its own, because the handler ends the program.
 */
#include "platform/Program.h"

#include "ChildProcess.h"
#include "TestHome.h"
#include "support/ScriptedDialogs.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
const std::string Probe = MOSAVEL_INSTANCE_PROBE;
// Must match the exit code the helper returns for "probe" when the name is held; 0 means it was
// free.
constexpr int SeesInstance = 10;

// Waits for the helper to end. A probe that finds the name free takes it for itself, and only its
// exit frees the name for the next check.
int ProbeInstance(const std::string& name)
{
    return RunToEnd(Probe, {"probe", name});
}
}  // namespace

TEST(ProgramInstance, second_process_sees_the_instance_until_it_is_released)
{
    // The answer false also takes the instance for this process, which is why the lock file exists
    // and the helper sees the name as held.
    ASSERT_FALSE(IsProgramInstanceRunning("Held"));
    EXPECT_TRUE(std::filesystem::exists(std::string(std::getenv("XDG_RUNTIME_DIR")) + "/Mutex_ProgramInstance_Held"));
    EXPECT_EQ(ProbeInstance("Held"), SeesInstance);
    EXPECT_EQ(ProbeInstance("OtherName"), 0) << "another name is another instance";

    ReleaseProgramInstance();
    ReleaseProgramInstance();  // a second release must do nothing
    EXPECT_EQ(ProbeInstance("Held"), 0);
}

TEST(ProgramInstance, instance_of_a_killed_process_is_free_for_the_next_start)
{
    ChildProcess holder = ChildProcess::Start(Probe, {"hold", "Killed"}, true);
    // The helper prints this line only after it has the instance; probing earlier could find the
    // name still free.
    ASSERT_EQ(holder.ReadLine(), "held");
    EXPECT_EQ(ProbeInstance("Killed"), SeesInstance);
    // The name is taken, so this call does not acquire it and no release is needed.
    EXPECT_TRUE(IsProgramInstanceRunning("Killed"));

    kill(holder.pid, SIGKILL);
    // Death by a signal is reported as 128 plus its number, here 128 + 9 = 137. Waiting also makes
    // sure the holder is gone before the last probe.
    EXPECT_EQ(holder.Wait(), 128 + SIGKILL);
    EXPECT_EQ(ProbeInstance("Killed"), 0);
}

TEST(ProgramInstance, lock_goes_to_the_temp_folder_without_a_runtime_folder)
{
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    // Put back at the end, since other tests build a std::string from this variable and need it
    // set.
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(IsProgramInstanceRunning("NoRuntime"));
    EXPECT_TRUE(std::filesystem::exists(std::string(std::getenv("TMPDIR")) + "/Mutex_ProgramInstance_NoRuntime"));
    ReleaseProgramInstance();
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

TEST(ProgramPaths, name_directory_and_arguments_of_a_started_program)
{
    ChildProcess child = ChildProcess::Start(Probe, {"paths", "-two words"}, true);
    // The lines must be read in the order the helper prints them: file name, directory, then
    // arguments 1 to 3.
    const std::string fileName = child.ReadLine();
    const std::string directory = child.ReadLine();
    const std::string first = child.ReadLine();
    const std::string second = child.ReadLine();
    const std::string third = child.ReadLine();
    EXPECT_EQ(child.Wait(), 0);

    EXPECT_EQ(fileName, "platform_instance_probe");
    EXPECT_EQ(directory.back(), '/');
    // The directory ends with its delimiter, so plain joining must lead back to the helper.
    EXPECT_TRUE(std::filesystem::equivalent(directory + fileName, Probe));
    EXPECT_EQ(first, "paths");
    EXPECT_EQ(second, "-two words");
    EXPECT_EQ(third, "") << "an index beyond the last argument gives an empty text";
}

TEST(ProgramPaths, program_path_is_the_running_executable)
{
    EXPECT_TRUE(std::filesystem::equivalent(GetProgramPath(), "/proc/self/exe"));
    // Index 0 is the program itself; a negative index gives an empty text, as one past the end
    // does.
    EXPECT_EQ(GetProgramParameter(0), GetProgramPath());
    EXPECT_EQ(GetProgramParameter(-1), "");
}

namespace {
// Stands in for the error dialog inside the dying child: the report goes to standard error,
// where the death test reads it.
class StderrErrorDialog : public IErrorDialog {
public:
    bool ShowError(const std::string& description, const std::string&, bool*) override
    {
        std::fprintf(stderr, "[%s]", description.c_str());
        return true;
    }
};
}  // namespace

TEST(ProgramAbortDeathTest, terminate_reports_abort_and_ends_with_code_1)
{
    // Nothing in this test installs the handler: it must already be in place when the tests run.
    EXPECT_EQ(std::get_terminate(), &OnProgramAbort);
    EXPECT_EXIT(
        {
            static StderrErrorDialog dialog;
            InstallErrorDialog(&dialog);
            std::terminate();
        },
        ::testing::ExitedWithCode(1), "\\[Abort intercepted.\r\nProgram must be terminated.\\]");
}

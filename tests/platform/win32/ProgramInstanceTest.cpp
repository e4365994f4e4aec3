// The program instance through the system's named mutex, seen from a second process.
#include "platform/Program.h"
#include "platform/win32/GameError.h"

#include "WindowsTestSupport.h"
#include "platform/win32/WideText.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace WindowsTest;

namespace {
const std::string Probe = ProgramPath(MOSAVEL_INSTANCE_PROBE);
constexpr uint32_t SeesInstance = 10;

// Asks from a separate process whether the name is held. The result is SeesInstance when it is,
// and 0 when it is free.
uint32_t ProbeInstance(const std::string& name)
{
    return RunToEnd(Probe, {"probe", name});
}
}  // namespace

TEST(ProgramInstance, second_process_sees_the_mutex_until_it_is_released)
{
    // The question also takes the name: false means that nobody held it and that this process
    // holds it from now on, until ReleaseProgramInstance.
    ASSERT_FALSE(IsProgramInstanceRunning("Held"));
    // The mutex is the system's own object, under the name the game was designed with.
    HANDLE seen = OpenMutexW(SYNCHRONIZE, FALSE, L"Mutex_ProgramInstance_Held");
    // OpenMutexW does not create anything, so a handle proves that a mutex of exactly this name
    // exists.
    EXPECT_NE(seen, nullptr);
    // A named mutex lives as long as any handle to it is open. Left open, this one would keep the
    // name in use and the last probe would still see it.
    if (seen)
        CloseHandle(seen);
    EXPECT_EQ(ProbeInstance("Held"), SeesInstance);
    EXPECT_EQ(ProbeInstance("OtherName"), 0u) << "another name is another instance";

    ReleaseProgramInstance();
    ReleaseProgramInstance();  // a second release must do nothing
    EXPECT_EQ(ProbeInstance("Held"), 0u);
}

TEST(ProgramInstance, holder_in_another_process_is_seen_here_with_already_exists)
{
    ChildProcess holder(Probe, {"hold", "Elsewhere"}, true);
    // The line arrives once the other process holds the name; asking earlier would be a race.
    ASSERT_EQ(holder.ReadLine(), "held");
    EXPECT_TRUE(IsProgramInstanceRunning("Elsewhere"));
    // The error code has to be read straight after the question, before another system call
    // replaces it.
    EXPECT_EQ(GameError::LastError(), ERROR_ALREADY_EXISTS);
    holder.CloseInput();
    EXPECT_EQ(holder.Wait(), 0u);
    EXPECT_FALSE(IsProgramInstanceRunning("Elsewhere")) << "the holder released it when it ended";
    // The false answer above means that this process has just taken the name itself, so it has to
    // give it back.
    ReleaseProgramInstance();
}

TEST(ProgramInstance, mutex_of_a_killed_process_is_free_for_the_next_start)
{
    ChildProcess holder(Probe, {"hold", "Killed"}, true);
    ASSERT_EQ(holder.ReadLine(), "held");
    EXPECT_EQ(ProbeInstance("Killed"), SeesInstance);
    // The process gets no chance to release anything. The system closes its handles, and the mutex
    // goes with the last one.
    holder.Kill();
    EXPECT_EQ(ProbeInstance("Killed"), 0u);
}

TEST(ProgramInstance, names_outside_the_code_page_are_distinct_instances)
{
    ASSERT_FALSE(IsProgramInstanceRunning("Mosavel \xce\xb1\xce\xb2"));  // Greek alpha beta
    // Converted to an 8-bit code page without Greek, both names could end in the same substitute
    // characters and pass for one instance.
    EXPECT_EQ(ProbeInstance("Mosavel \xce\xb1\xce\xb2"), SeesInstance);
    EXPECT_EQ(ProbeInstance("Mosavel \xce\xb1\xce\xb3"), 0u) << "only one letter differs";
    ReleaseProgramInstance();
}

TEST(ProgramPaths, name_directory_and_arguments_of_a_started_program)
{
    // The blank and the quotes test that arguments survive being joined into one command line and
    // split again.
    ChildProcess child(Probe, {"paths", "-two words", "\xc3\xa9t\xc3\xa9 \"quoted\""}, true);
    // The lines are read in the order the probe writes them: file name, directory, then the three
    // arguments.
    const std::string fileName = child.ReadLine();
    const std::string directory = child.ReadLine();
    const std::string first = child.ReadLine();
    const std::string second = child.ReadLine();
    const std::string third = child.ReadLine();
    EXPECT_EQ(child.Wait(), 0u);

    EXPECT_EQ(fileName, "platform_instance_probe.exe");
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '\\');
    // The length -1 stands for null-terminated text, and TRUE ignores the letter case, in which
    // the two paths may differ.
    EXPECT_EQ(CompareStringOrdinal(Wide(directory + fileName).c_str(), -1, Wide(Probe).c_str(), -1, TRUE), CSTR_EQUAL)
        << directory + fileName;
    EXPECT_EQ(first, "paths");
    EXPECT_EQ(second, "-two words");
    EXPECT_EQ(third, "\xc3\xa9t\xc3\xa9 \"quoted\"") << "a text outside the code page, quotes and all";
}

TEST(ProgramPaths, program_path_is_the_running_module)
{
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    EXPECT_EQ(GetProgramPath(), Utf8(std::wstring(module)));
    // Parameter 0 is the program itself. A negative index or one past the last argument gives an
    // empty text and no error.
    EXPECT_EQ(GetProgramParameter(0), GetProgramPath());
    EXPECT_EQ(GetProgramParameter(-1), "");
    EXPECT_EQ(GetProgramParameter(1000), "");
}

// Documents and addresses handed to the shell, programs started without it, mailto texts.
#include "core/error/Err.h"
#include "platform/Shell.h"
#include "platform/win32/Mailto.h"
#include "platform/win32/WideText.h"

#include "WindowsTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <windows.h>

using namespace WindowsTest;

namespace {
// Tests what RunFile gives to the shell and what it refuses, how RunProgram passes arguments, and
// how MailtoAddress encodes its fields. Failures arrive as TRaisedErr with the details in the
// shared Err, which the tests read straight after the throw, before another raise can replace
// them. Probe is a helper program that writes its arguments to a file; it runs as a process of its
// own, so WaitForFile polls for the result.
const std::string Probe = ProgramPath(MOSAVEL_INSTANCE_PROBE);

// Waits, with a deadline, until the file exists and has content.
std::string WaitForFile(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string content = ReadFile(path);
        // The closing line break is taken as the sign that the writer is done, so a half-written
        // file is not returned early.
        if (!content.empty() && content.back() == '\n')
            return content;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Past the deadline the content is returned as it stands, and the caller's comparison shows
    // what was missing.
    return ReadFile(path);
}
}  // namespace

TEST(RunFile, empty_name_starts_nothing)
{
    EXPECT_NO_THROW(RunFile("", "", "", true, false));
}

TEST(RunFile, missing_file_raises_with_the_systems_code)
{
    const std::string missing = MakeFolder("run-missing") + "\\missing.png";
    EXPECT_THROW(RunFile(missing, "", "", true, false), TRaisedErr);
    EXPECT_EQ(Err.Description, "Failed to run file.");
    EXPECT_EQ(Err.RaiseFunction, "RunFile");
    EXPECT_EQ(Err.Parameter1, missing);
    EXPECT_EQ(Err.SystemErrorCode, ERROR_FILE_NOT_FOUND);
}

TEST(RunFile, programs_and_scripts_are_never_run_as_documents)
{
    // A picture name from a game file may name anything; the shell would run these.
    const std::string folder = MakeFolder("run-refused");
    // The upper-case .BAT shows that the extension is compared without regard to case.
    for (const char* name : {"\\picture.exe", "\\picture.BAT", "\\picture.cmd", "\\picture.vbs", "\\picture.lnk"}) {
        const std::string path = folder + name;
        // The files do exist, so the access-denied code comes from the refusal and not from a
        // failed lookup.
        WriteFile(path, "@echo off\r\n");
        EXPECT_THROW(RunFile(path, "", "", true, false), TRaisedErr) << name;
        EXPECT_EQ(Err.SystemErrorCode, ERROR_ACCESS_DENIED) << name;
    }
}

TEST(RunFile, only_web_and_mail_addresses_reach_the_shell_as_addresses)
{
    // A game file names its picture; a scheme would otherwise carry any program past the
    // refusal above, and a protocol that some program registered would start that program.
    const std::string folder = MakeFolder("run-scheme");
    const std::string script = folder + "\\picture.bat";
    const std::string marker = folder + "\\ran.txt";
    // The script would leave a marker file if it ever ran, which an exception alone could not rule
    // out.
    WriteFile(script, "echo ran> \"" + marker + "\"\r\n");
    std::string fileAddress = "file:///" + script;
    for (char& c : fileAddress)
        if (c == '\\')
            c = '/';
    // The list mixes a file address, schemes of the system, one made up for the test and one in
    // mixed case. All must fail with the same code, so the refusal doesn't hinge on whether a
    // scheme is registered.
    for (const std::string& address : {fileAddress, std::string("shell:startup"), std::string("ms-settings:display"),
                                       std::string("mosavel-unknown:picture"), std::string("JavaScript:alert(1)")}) {
        EXPECT_THROW(RunFile(address, "", "", true, false), TRaisedErr) << address;
        EXPECT_EQ(Err.Description, "Failed to run file.") << address;
        EXPECT_EQ(Err.Parameter1, address);
        EXPECT_EQ(Err.SystemErrorCode, ERROR_ACCESS_DENIED) << address;
    }
    // A script started by the shell would run alongside the test, so its marker gets half a second
    // to appear before its absence counts.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Attributes(marker), INVALID_FILE_ATTRIBUTES) << "the script ran";
}

TEST(RunProgram, arguments_reach_the_program_whole_and_nothing_reaches_a_shell)
{
    const std::string folder = MakeFolder("run-program \xce\xb1");
    const std::string record = folder + "\\arguments.txt";
    // The probe takes the first two arguments, its command and the path of the record, and writes
    // the others one to a line. The quotes keep "two words" together, and a&b|c arrives in one
    // piece where a command shell would split it at & and |.
    RunProgram(Probe, "record \"" + record + "\" \"two words\" a&b|c", folder, false);
    EXPECT_EQ(WaitForFile(record), "two words\na&b|c\n");
}

TEST(RunProgram, a_program_that_is_not_there_raises)
{
    const std::string missing = MakeFolder("run-program-missing") + "\\Mosavel.exe";
    EXPECT_THROW(RunProgram(missing, "", "", true), TRaisedErr);
    EXPECT_EQ(Err.Description, "Failed to run file.");
    EXPECT_EQ(Err.RaiseFunction, "RunProgram");
    // RunProgram reports the system's own code, here for a program file that doesn't exist.
    EXPECT_EQ(Err.SystemErrorCode, ERROR_FILE_NOT_FOUND);
}

TEST(Mailto, fields_are_encoded_so_that_no_text_adds_fields_of_its_own)
{
    const struct {
        const char* address;
        const char* subject;
        const char* body;
        const char* expected;
    } cases[] = {
        {"mosavel@example.org", "", "", "mailto:mosavel@example.org"},
        {"mosavel@example.org", "General comment on Mosavel", "Hello!\n\nRegards,",
         "mailto:mosavel@example.org?subject=General%20comment%20on%20Mosavel&body=Hello!%0A%0ARegards,"},
        {"a@b.org?cc=x@y.org", "", "", "mailto:a@b.org%3Fcc%3Dx@y.org"},
        {"a@b.org", "x&bcc=y@z.org", "", "mailto:a@b.org?subject=x%26bcc%3Dy@z.org"},
        {"a@b.org", "", "\xc3\xa9t\xc3\xa9 100%", "mailto:a@b.org?body=%C3%A9t%C3%A9%20100%25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailtoAddress(c.address, c.subject, c.body), c.expected) << c.address << " " << c.subject;
}

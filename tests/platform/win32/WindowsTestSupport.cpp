/*
 * Gives the tests their folders, file access, child processes and a temporary lock on a registry
 * key. Test folders lie under one root named after the process id, which is created on demand and
 * removed after the last test. A child process is driven through raw handles that its object owns:
 * write ends and read ends are split between the two sides so that closing one is seen by the
 * other. Helpers that meet a system error throw, record a test failure or return an empty value.
 */
#include "WindowsTestSupport.h"

#include "platform/win32/WideText.h"

#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <windows.h>
#include <sddl.h>

namespace {
// The process id keeps runs that overlap apart. Creating the folder fails without effect when it
// exists, so each call may ask for it again.
std::string TemporaryRoot()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, buffer);
    std::string root = Utf8(std::wstring(buffer)) + "mosavel-platform-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(Wide(root).c_str(), nullptr);
    return root;
}

// Works depth first, because RemoveDirectoryW takes only an empty folder. Errors are ignored, so a
// folder that does not exist is no problem.
void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            // DeleteFileW refuses a read-only file. The tests below still use the attributes the
            // search found.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            // A folder that is a link is removed itself; descending into it would delete the files
            // of its target, outside this tree.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(path);
            else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryW(path.c_str());
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(folder.c_str());
}

// The test program's folder in the prefix's temporary folder, removed when the program ends.
class TemporaryRootEnvironment : public ::testing::Environment {
public:
    void TearDown() override { RemoveTree(FileCallPath(TemporaryRoot())); }
};

// Runs before main, and gtest then owns and deletes the environment.
[[maybe_unused]] const auto* const Registered = ::testing::AddGlobalTestEnvironment(new TemporaryRootEnvironment);

std::wstring QuotedArgument(const std::wstring& argument)
{
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}
}  // namespace

namespace WindowsTest {
std::string MakeFolder(const std::string& name)
{
    const std::string folder = TemporaryRoot() + "\\" + name;
    // An earlier call with the same name may have left files, and CreateDirectoryW would fail on
    // the existing folder.
    RemoveTree(FileCallPath(folder));
    if (!CreateDirectoryW(Wide(folder).c_str(), nullptr))
        throw std::runtime_error("cannot make " + folder);
    return folder;
}

void WriteFile(const std::string& path, const std::string& content)
{
    HANDLE file = CreateFileW(FileCallPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // A failed ASSERT leaves only this function; the calling test goes on, with the failure
    // recorded.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot write " << path;
    DWORD written = 0;
    const BOOL done = ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_TRUE(done && written == content.size()) << "cannot write " << path;
}

// A file that cannot be opened reads as empty, just like an empty one. Sharing for writing lets it
// read a file another handle is still writing.
std::string ReadFile(const std::string& path)
{
    HANDLE file = CreateFileW(FileCallPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        content.append(buffer, read);
    CloseHandle(file);
    return content;
}

uint32_t Attributes(const std::string& path)
{
    return GetFileAttributesW(FileCallPath(path).c_str());
}

std::string ProgramPath(const std::string& hostOrWindowsPath)
{
    if (hostOrWindowsPath.empty() || hostOrWindowsPath[0] != '/')
        return hostOrWindowsPath;
    std::string path = "Z:" + hostOrWindowsPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string Environment(const std::string& name)
{
    wchar_t buffer[32768];
    const DWORD length = GetEnvironmentVariableW(Wide(name).c_str(), buffer, 32768);
    // A length of 32768 or more is the size the value would need, not text in the buffer.
    return length == 0 || length >= 32768 ? std::string() : Utf8(buffer, length);
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments, bool withPipes)
{
    const std::wstring path = Wide(ProgramPath(program));
    std::wstring commandLine = QuotedArgument(path);
    for (const auto& argument : arguments)
        commandLine += L" " + QuotedArgument(Wide(argument));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    HANDLE childInput = nullptr;
    HANDLE childOutput = nullptr;
    if (withPipes) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE input = nullptr;
        HANDLE output = nullptr;
        if (!CreatePipe(&childInput, &input, &inherit, 0) || !CreatePipe(&output, &childOutput, &inherit, 0))
            throw std::runtime_error("cannot make pipes");
        // If the child inherited these ends, it would hold the write end of its own input and
        // never see the input end after CloseInput.
        SetHandleInformation(input, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
        Input = input;
        Output = output;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput;
        startup.hStdOutput = childOutput;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer.
    const BOOL started = CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, withPipes, 0, nullptr,
                                        nullptr, &startup, &process);
    // With a copy of the output's write end left open here, ReadLine would never see the end of
    // the output.
    if (childInput)
        CloseHandle(childInput);
    if (childOutput)
        CloseHandle(childOutput);
    if (!started)
        throw std::runtime_error("cannot start " + program + ", system error " + std::to_string(GetLastError()));
    CloseHandle(process.hThread);
    Process = process.hProcess;
}

ChildProcess::~ChildProcess()
{
    // A child still running now is killed at once, so call Wait first if it should finish.
    CloseInput();
    if (Output)
        CloseHandle(Output);
    if (Process) {
        if (WaitForSingleObject(Process, 0) == WAIT_TIMEOUT)
            Kill();
        CloseHandle(Process);
    }
}

std::string ChildProcess::ReadLine()
{
    std::string line;
    char c = 0;
    DWORD read = 0;
    // Reading byte by byte takes nothing beyond the line end, which leaves the next line for the
    // next call.
    while (Output && ::ReadFile(Output, &c, 1, &read, nullptr) && read == 1) {
        if (c == '\n')
            break;
        if (c != '\r')
            line += c;
    }
    return line;
}

void ChildProcess::CloseInput()
{
    if (Input)
        CloseHandle(Input);
    Input = nullptr;
}

uint32_t ChildProcess::Wait()
{
    if (WaitForSingleObject(Process, 60000) != WAIT_OBJECT_0)
        throw std::runtime_error("the child did not end within a minute");
    DWORD code = 0;
    GetExitCodeProcess(Process, &code);
    return code;
}

void ChildProcess::Kill()
{
    TerminateProcess(Process, 137);
    // TerminateProcess only starts the ending, so wait until the process is gone.
    WaitForSingleObject(Process, 60000);
}

uint32_t RunToEnd(const std::string& program, const std::vector<std::string>& arguments)
{
    ChildProcess child(program, arguments, false);
    return child.Wait();
}
}  // namespace WindowsTest

// Each step that fails returns with Done still false, so a test must ask Active before it relies
// on the refusal.
WindowsTest::MachineInstallsRefused::MachineInstallsRefused()
{
    HKEY key = nullptr;
    // The handle keeps the right to give the rights back once they are taken.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                      READ_CONTROL | WRITE_DAC, &key)
        != ERROR_SUCCESS)
        return;
    Key = key;
    DWORD size = 0;
    // This first call only asks for the size; the second one fetches the rights.
    RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
    Saved.resize(size);
    if (size == 0 || RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, Saved.data(), &size) != ERROR_SUCCESS)
        return;
    // A protected list, which takes no inherited entries, with one entry: everyone may read the
    // key.
    PSECURITY_DESCRIPTOR readOnly = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1, &readOnly, nullptr))
        return;
    Done = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, readOnly) == ERROR_SUCCESS;
    LocalFree(readOnly);
}

WindowsTest::MachineInstallsRefused::~MachineInstallsRefused()
{
    if (!Key)
        return;
    // Saved is complete only when Done is set, so nothing else is ever written back.
    if (Done)
        RegSetKeySecurity(static_cast<HKEY>(Key), DACL_SECURITY_INFORMATION, Saved.data());
    RegCloseKey(static_cast<HKEY>(Key));
}

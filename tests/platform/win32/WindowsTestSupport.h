#pragma once
// What the Windows layer's tests share: a fresh folder per test inside the Wine prefix's
// temporary folder, files written and read through the wide calls, host paths in the form
// Wine gives them, and child processes started without a shell.

#include <cstdint>
#include <string>
#include <vector>

namespace WindowsTest {
// A fresh empty folder (UTF-8, no trailing delimiter) for one test.
std::string MakeFolder(const std::string& name);
void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);
// The file's attribute bits, or INVALID_FILE_ATTRIBUTES.
uint32_t Attributes(const std::string& path);
// "/work/a" is "Z:\work\a" to a program under Wine; a Windows path stays as it is.
std::string ProgramPath(const std::string& hostOrWindowsPath);
// The value of an environment variable, UTF-8; empty when unset.
std::string Environment(const std::string& name);

// A program started with its arguments, each quoted as the C run-time reads it back.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments, bool withPipes);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // One line of its standard output, without the line end; empty at its end.
    std::string ReadLine();
    // Closes its standard input.
    void CloseInput();
    // Waits (up to a minute) and returns its exit code.
    uint32_t Wait();
    void Kill();

private:
    void* Process = nullptr;
    void* Input = nullptr;
    void* Output = nullptr;
};

// While it lives, the machine's uninstall key is readable only, as an account without
// administrator rights finds it; the key's own rights come back at its end.
class MachineInstallsRefused {
public:
    MachineInstallsRefused();
    ~MachineInstallsRefused();
    MachineInstallsRefused(const MachineInstallsRefused&) = delete;
    MachineInstallsRefused& operator=(const MachineInstallsRefused&) = delete;
    bool Active() const { return Done; }

private:
    void* Key = nullptr;
    std::vector<unsigned char> Saved;
    bool Done = false;
};

uint32_t RunToEnd(const std::string& program, const std::vector<std::string>& arguments);
}  // namespace WindowsTest

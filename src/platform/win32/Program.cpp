#include "platform/Program.h"
#include "platform/ProgramArguments.h"

#include "core/path/PathText.h"
#include "platform/LastError.h"
#include "platform/win32/WideText.h"

#include <cstdlib>
#include <vector>
#include <windows.h>
#include <shellapi.h>

// Defined here, beside the instance test that the entry point calls first, so that linking
// the entry point always brings the program object in.
TProgram Program;

namespace {
// The named mutex this process holds; nullptr while it holds none.
HANDLE InstanceHandle = nullptr;

}  // namespace

// The command line as the system split it: argument 0 first.
const std::vector<std::string>& ProgramArguments()
{
    static const std::vector<std::string> arguments = [] {
        std::vector<std::string> result;
        int count = 0;
        wchar_t** split = CommandLineToArgvW(GetCommandLineW(), &count);
        if (split) {
            for (int i = 0; i < count; ++i)
                result.push_back(Utf8(split[i]));
            LocalFree(split);
        }
        return result;
    }();
    return arguments;
}

bool IsProgramInstanceRunning(const std::string& name)
{
    ClearLastErrors();
    std::wstring mutexName;
    if (!WideFromUtf8("Mutex_ProgramInstance_" + name, mutexName))
        return false;
    // Not inheritable (no security attributes): the installer's mutex never reaches the game
    // it starts.
    HANDLE handle = CreateMutexW(nullptr, TRUE, mutexName.c_str());
    const DWORD created = GetLastError();
    if (!handle)
        return false;
    if (created == ERROR_ALREADY_EXISTS) {
        CloseHandle(handle);
        SetLastError(ERROR_ALREADY_EXISTS);  // the game's value too, as on the first call
        SetLastErrorFromSystem();
        return true;
    }
    ReleaseProgramInstance();
    InstanceHandle = handle;
    return false;
}

void ReleaseProgramInstance()
{
    // Reset after closing, so that a second release cannot close a handle that has since been
    // given to another object.
    if (InstanceHandle) {
        ReleaseMutex(InstanceHandle);
        CloseHandle(InstanceHandle);
        InstanceHandle = nullptr;
    }
}

std::string GetProgramPath()
{
    // Paths beyond MAX_PATH are possible: the buffer grows until the name fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            break;
        if (length < buffer.size())
            return Utf8(buffer.data(), length);
        if (buffer.size() >= 32768)
            break;
        buffer.resize(buffer.size() * 2);
    }
    const auto& arguments = ProgramArguments();
    return arguments.empty() ? std::string() : arguments.front();
}

void TerminateProgram()
{
    // At once: no static destructor and no DLL's detach code runs (the toolkit's among them).
    TerminateProcess(GetCurrentProcess(), 1);
    std::_Exit(1);
}

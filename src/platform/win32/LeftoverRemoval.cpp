#include "platform/LeftoverRemoval.h"

#include "core/path/PathText.h"
#include "platform/TempFolder.h"
#include "platform/win32/WideText.h"

#include <windows.h>

namespace {
// One argument as CommandLineToArgvW reads it back: a path ends without a delimiter, so that
// no backslash meets the closing quote.
std::wstring Quoted(const std::string& text)
{
    return L"\"" + Wide(ExcludeTrailingPathDelimiter(text)) + L"\"";
}
}  // namespace

TLeftoverRemoval::TLeftoverRemoval(const std::string& programDirectory)
{
    const std::string remover = IncludeBackslash(programDirectory) + RemoverFileName;
    const std::string copy = IncludeBackslash(GetTempFolder()) + "MosavelRemover-" + std::to_string(GetCurrentProcessId()) + ".exe";
    if (CopyFileW(FileCallPath(remover).c_str(), FileCallPath(copy).c_str(), FALSE))
        Copy = copy;
}

TLeftoverRemoval::~TLeftoverRemoval()
{
    if (!Copy.empty() && !Started)
        DeleteFileW(FileCallPath(Copy).c_str());
}

bool TLeftoverRemoval::Start(const std::string& directory, const std::string& keptFolderName)
{
    if (Copy.empty())
        return false;
    // The remover waits on this process through a handle of its own, which stays valid
    // whenever this process ends.
    HANDLE self = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE, TRUE, 0))
        return false;
    std::wstring commandLine = Quoted(Copy) + L" " + std::to_wstring(reinterpret_cast<uintptr_t>(self)) + L" "
                               + Quoted(directory) + L" " + Quoted(keptFolderName);
    // Its working folder is the temporary one: a process's working folder cannot be removed.
    const std::wstring folder = Wide(GetTempFolder());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(Wide(Copy).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, folder.c_str(), &startup, &process);
    CloseHandle(self);
    if (!started)
        return false;
    Started = true;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

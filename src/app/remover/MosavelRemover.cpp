// The uninstall's remover, run from a copy in the temporary folder:
//   MosavelRemover <handle of the uninstaller's process> <installation directory> <kept folder>
// Waits until the uninstaller has ended, deletes what it left (its program and the libraries
// it had loaded) but the kept folder with the player's games, and its own copy at the next
// start of the system where it may.
#include "core/error/Protocol.h"
#include "platform/Files.h"
#include "platform/win32/WideText.h"

#include <cstdint>
#include <string>
#include <windows.h>
#include <shellapi.h>

namespace {
// True when nothing but the kept folder is left of the directory (or not even the directory).
bool OnlyKeptFolderLeft(const std::wstring& directory, const std::wstring& kept)
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return true;
    bool only = true;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L".." && CompareStringOrdinal(name.c_str(), -1, kept.c_str(), -1, TRUE) != CSTR_EQUAL)
            only = false;
    } while (only && FindNextFileW(search, &found));
    FindClose(search);
    return only;
}
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 4)
        return 2;
    const auto uninstaller = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::wcstoull(arguments[1], nullptr, 10)));
    const std::wstring directory = arguments[2];
    const std::wstring kept = arguments[3];
    LocalFree(arguments);

    WaitForSingleObject(uninstaller, INFINITE);
    CloseHandle(uninstaller);
    // The system lets go of a program's files a moment after its end.
    for (int attempt = 0; attempt < 100 && !OnlyKeptFolderLeft(directory, kept); ++attempt) {
        IgnoreFailures("MosavelRemover", [&] { DeleteDirectoryNoErrors(Utf8(directory), Utf8(kept)); });
        if (!OnlyKeptFolderLeft(directory, kept))
            Sleep(100);
    }
    wchar_t self[MAX_PATH] = {};
    if (GetModuleFileNameW(nullptr, self, MAX_PATH))
        MoveFileExW(self, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return OnlyKeptFolderLeft(directory, kept) ? 0 : 1;
}

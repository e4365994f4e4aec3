#include "platform/GameFolders.h"

#include "core/path/PathText.h"
#include "platform/win32/WideText.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace {
// The known folder followed by the game's folder, made when missing; empty when unknown.
std::string GameFolderIn(const KNOWNFOLDERID& known)
{
    wchar_t* found = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(known, KF_FLAG_CREATE, nullptr, &found)) && found)
        folder = IncludeBackslash(Utf8(std::wstring(found))) + GameFolderName;
    CoTaskMemFree(found);
    if (folder.empty())
        return {};
    CreateDirectoryW(FileCallPath(folder).c_str(), nullptr);
    const DWORD attributes = GetFileAttributesW(FileCallPath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return {};
    return IncludeBackslash(folder);
}
}  // namespace

bool IsWritableFolder(const std::string& directory)
{
    const DWORD attributes = GetFileAttributesW(FileCallPath(directory).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return false;
    // The one sure answer on Windows (access lists, the program files folder, a read-only
    // medium) is a file made there: one that goes when it is closed.
    const DWORD saved = GetLastError();
    const std::wstring probe = FileCallPath(IncludeBackslash(directory) + "~mosavel-write-test.tmp");
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    const bool writable = file != INVALID_HANDLE_VALUE || GetLastError() == ERROR_FILE_EXISTS;
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    SetLastError(saved);
    return writable;
}

TGameFolders GetGameFoldersFor(const std::string& programDirectory)
{
    // The program's folder keeps everything when it may be written (a copy of its own, an
    // installation made by this account); an installation for all users below the program
    // files folder, which a player's account may not write, keeps the player's files in the
    // user's application data: the options in the roaming folder, the rest in the local one.
    // The best results always go to the local one, since the uninstall deletes the program's
    // folder; without a profile they stay with the other files.
    const std::string beside = IncludeBackslash(programDirectory);
    const std::string local = GameFolderIn(FOLDERID_LocalAppData);
    const std::string results = local.empty() ? beside : local;
    if (beside.empty() || IsWritableFolder(beside))
        return {beside, beside, beside, results};
    const std::string config = GameFolderIn(FOLDERID_RoamingAppData);
    if (config.empty() || local.empty())
        return {beside, beside, beside, results};
    return {config, local, beside, local};
}

#include "platform/Paths.h"

#include "core/error/Protocol.h"
#include "core/path/PathText.h"
#include "platform/LastError.h"
#include "platform/win32/InstallScope.h"
#include "platform/win32/WideText.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <winnetwk.h>

namespace {
// A call that fills a buffer and gives the length it needs when the buffer is too small.
template <class Call>
std::wstring GrowingBuffer(Call call)
{
    std::wstring buffer(MAX_PATH, L'\0');
    // The needed length can change between calls, for example when another thread changes the
    // current directory, so the tries are bounded; after the fourth the result is empty.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        // On success the count leaves out the terminator and is below the buffer's size; otherwise
        // it is the size needed. For a path of 300 characters the first call, with room for 260,
        // returns 301, the buffer grows to 302 and the second call returns 300.
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length + 1);
    }
    return {};
}

// Resolves against the current directory and folds "." and ".." as text; the path need not exist.
std::string AbsoluteForm(const std::string& path)
{
    std::wstring wide;
    if (!WideFromUtf8(path, wide))
        return path;
    const std::wstring full = GrowingBuffer(
        [&](wchar_t* buffer, DWORD size) { return GetFullPathNameW(wide.c_str(), size, buffer, nullptr); });
    return full.empty() ? path : Utf8(full);
}

// The known folder for an identifier the game asks for; nullptr for the others.
const KNOWNFOLDERID* KnownFolderFor(int32_t folder)
{
    switch (folder) {
    case SystemFolder::Programs:
        return &FOLDERID_Programs;
    case SystemFolder::DesktopDirectory:
        return &FOLDERID_Desktop;
    case SystemFolder::MyPictures:
        return &FOLDERID_Pictures;
    case SystemFolder::ProgramFiles:
        // MayInstallForAllUsers also picks the root in UninstallRootKey, so the program folder and
        // the uninstall entry stay in the same scope. Change both together.
        return MayInstallForAllUsers() ? &FOLDERID_ProgramFiles : &FOLDERID_UserProgramFiles;
    default:
        return nullptr;
    }
}

// The user's own program folder where the shell does not know it (Wine answers
// E_INVALIDARG): the place Windows gives it, "Programs" in the local application data.
std::string UserProgramFilesByItsPlace()
{
    wchar_t* local = nullptr;
    std::string path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local)) && local) {
        const std::wstring programs = std::wstring(local) + L"\\Programs";
        if (CreateDirectoryW(programs.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
            path = Utf8(programs);
    }
    CoTaskMemFree(local);
    return path;
}

// Two names of one entry: the same volume and file index. Links are not followed, and a
// file's hard links are separate names (deleting one keeps the other).
bool IsSameEntry(const std::string& path1, const std::string& path2)
{
    BY_HANDLE_FILE_INFORMATION info[2] = {};
    const std::string* paths[2] = {&path1, &path2};
    for (int i = 0; i < 2; ++i) {
        // Access 0 reads attributes only, so a file that another program holds open can still be
        // examined. A directory can be opened only with FILE_FLAG_BACKUP_SEMANTICS.
        HANDLE file = CreateFileW(FileCallPath(*paths[i]).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        const BOOL read = GetFileInformationByHandle(file, &info[i]);
        CloseHandle(file);
        if (!read)
            return false;
    }
    // With two or more links the index cannot tell one name of a file from another, so the answer
    // is false; directories are exempt from the link count.
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber
           && info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow
           && ((info[0].dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || info[0].nNumberOfLinks == 1);
}
}  // namespace

// Expands generated short names such as "PROGRA~1". They carry a '~', so other paths skip the disk
// lookup. GetLongPathNameW fails for a path that does not exist; the path then comes back as
// given, and the thread's last error is restored either way.
std::string GetLongPath(const std::string& path)
{
    if (path.find('~') == std::string::npos)
        return path;
    std::wstring wide;
    if (!WideFromUtf8(path, wide))
        return path;
    const DWORD saved = GetLastError();
    const std::wstring full =
        GrowingBuffer([&](wchar_t* buffer, DWORD size) { return GetLongPathNameW(wide.c_str(), buffer, size); });
    SetLastError(saved);
    return full.empty() ? path : Utf8(full);
}

std::string GetFullPath(const std::string& path)
{
    if (path.empty())
        return {};
    // A bare drive stays the drive, not the current directory of that drive.
    if (IsDrivePath(path))
        return ExcludeTrailingPathDelimiter(AbsoluteForm(IncludeBackslash(path)));
    // The absolute form comes first so that short names brought in from the current directory are
    // expanded too.
    return GetLongPath(AbsoluteForm(path));
}

std::string GetFullUNCPath(const std::string& path)
{
    std::string full = GetFullPath(path);
    // Only a drive letter and colon with more text after them are looked up; a bare "C:" or a path
    // that already names a share is returned as it is.
    if (full.size() <= 2 || full[1] != ':' || !((full[0] >= 'A' && full[0] <= 'Z') || (full[0] >= 'a' && full[0] <= 'z')))
        return full;
    // A drive letter that is connected to a network share becomes the share's name.
    std::wstring wide = Wide(full);
    DWORD size = 1024;
    std::string buffer(size, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The size is in bytes, and the buffer holds both the structure and the string it points
        // to, so the string is copied out before the buffer goes. On ERROR_MORE_DATA the call
        // leaves the needed size in size for the second try.
        const DWORD result = WNetGetUniversalNameW(wide.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buffer.data(), &size);
        if (result == NO_ERROR) {
            const auto* info = reinterpret_cast<const UNIVERSAL_NAME_INFOW*>(buffer.data());
            if (info->lpUniversalName && info->lpUniversalName[0])
                return Utf8(std::wstring(info->lpUniversalName));
            break;
        }
        // A local drive ends here, as it has no share name, and keeps its drive form.
        if (result != ERROR_MORE_DATA)
            break;
        buffer.resize(size);
    }
    return full;
}

// The text comparison comes first because it also works for paths that do not exist. Paths that
// differ as text can still match in IsSameEntry, but only if both can be opened. An empty first
// form is kept from matching another empty one.
bool IsSamePath(const std::string& path1, const std::string& path2)
{
    if (HasUnfitPathCharacters(path1) || HasUnfitPathCharacters(path2))
        return false;
    const std::wstring full1 = Wide(GetFullUNCPath(path1));
    const std::wstring full2 = Wide(GetFullUNCPath(path2));
    // The file system ignores the case of every letter, not only of A to Z.
    if (!full1.empty() && CompareStringOrdinal(full1.c_str(), static_cast<int>(full1.size()), full2.c_str(),
                                               static_cast<int>(full2.size()), TRUE) == CSTR_EQUAL)
        return true;
    return IsSameEntry(path1, path2);
}

std::string GetSystemDirectoryPath(int32_t folder)
{
    std::string path;
    ClearLastErrors();
    IgnoreFailures("GetSystemDirectoryPath", [&] {
        wchar_t* found = nullptr;
        if (const KNOWNFOLDERID* known = KnownFolderFor(folder)) {
            if (SUCCEEDED(SHGetKnownFolderPath(*known, KF_FLAG_CREATE, nullptr, &found)) && found)
                path = Utf8(std::wstring(found));
            CoTaskMemFree(found);
            if (path.empty() && known == &FOLDERID_UserProgramFiles)
                path = UserProgramFilesByItsPlace();
            return;
        }
        wchar_t buffer[MAX_PATH] = {};
        if (SUCCEEDED(SHGetFolderPathW(nullptr, folder | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer)))
            path = Utf8(std::wstring(buffer));
    });
    return IncludeBackslash(path);
}

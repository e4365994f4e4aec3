/*
 * Answers questions about files and folders and makes simple changes to them through the Windows
 * calls. Each function first turns its UTF-8 path into the system's form with SystemPath, and an
 * empty or unconvertible path ends as missing, false or an empty list. Failures are not raised.
 */
#include "platform/FileQueries.h"

#include "platform/win32/WideText.h"

#include <windows.h>

namespace {
// A path that is no UTF-8 names nothing the system could hold.
bool SystemPath(const std::string& path, std::wstring& wide)
{
    if (path.empty())
        return false;
    wide = FileCallPath(path);
    return !wide.empty();
}
}  // namespace

// A link whose target is gone counts as Missing here, while PathEntryExists still finds the link
// itself, because it asks for the attributes without following it.
TFileKind GetFileKind(const std::string& path)
{
    std::wstring wide;
    if (!SystemPath(path, wide))
        return TFileKind::Missing;
    // Opened, so that a link or junction is followed to what it names.
    HANDLE handle = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return TFileKind::Missing;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool asked = GetFileInformationByHandle(handle, &information);
    // Asked before the close, as it needs the open handle. Devices and pipes may give no file
    // information, and the type then tells them from a disk file whose query failed.
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    if (!asked)
        return type == FILE_TYPE_DISK ? TFileKind::Missing : TFileKind::Other;
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return TFileKind::Directory;
    return type == FILE_TYPE_DISK ? TFileKind::File : TFileKind::Other;
}

bool PathEntryExists(const std::string& path)
{
    std::wstring wide;
    return SystemPath(path, wide) && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// An existing file at the new path is replaced, but a folder there is not. Without the copy flag a
// file cannot move to another volume.
bool RenamePath(const std::string& currentPath, const std::string& newPath)
{
    std::wstring from;
    std::wstring to;
    return SystemPath(currentPath, from) && SystemPath(newPath, to) &&
           MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// A folder must be empty to go, since RemoveDirectoryW does not remove content.
bool RemovePath(const std::string& path)
{
    std::wstring wide;
    if (!SystemPath(path, wide))
        return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // A junction or a folder link goes as a folder; it never takes its target's content.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return RemoveDirectoryW(wide.c_str());
    return DeleteFileW(wide.c_str());
}

// Makes one level only: false when the parent is missing or the name is already taken.
bool MakeDirectory(const std::string& path)
{
    std::wstring wide;
    return SystemPath(path, wide) && CreateDirectoryW(wide.c_str(), nullptr);
}

// Gives bare names in the order the system finds them. An unreadable folder and an empty one both
// give an empty list.
std::vector<std::string> ListFolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::wstring wide;
    if (!SystemPath(folder, wide))
        return names;
    if (wide.back() != L'\\' && wide.back() != L'/')
        wide += L'\\';
    wide += L'*';
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW(wide.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // The first entry came with the opening call, so it is handled before the next is asked for.
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(Utf8(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

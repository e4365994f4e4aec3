#include "platform/Files.h"

#include "core/error/Dialogs.h"
#include "core/error/Protocol.h"
#include "core/error/UserDialogs.h"
#include "core/path/PathText.h"
#include "platform/LastError.h"
#include "platform/Paths.h"
#include "platform/win32/GameError.h"
#include "platform/win32/WideText.h"

#include <io.h>
#include <windows.h>

namespace {
// Without trailing delimiters, except for a drive's root ("C:\" stays; "C:" would be the
// drive's current directory).
std::string WithoutTrailingDelimiters(std::string path)
{
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')
           && !(path.size() == 3 && path[1] == ':'))
        path.pop_back();
    return path;
}

DWORD AttributesOf(const std::string& path)
{
    return GetFileAttributesW(FileCallPath(WithoutTrailingDelimiters(path)).c_str());
}

// The attributes of the entry itself as its directory lists it, a link's own included
// (Wine's GetFileAttributesW does not always tell a directory link); a drive's root, which
// no directory lists, by GetFileAttributesW.
DWORD EntryAttributesOf(const std::string& path)
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW(FileCallPath(WithoutTrailingDelimiters(path)).c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return AttributesOf(path);
    FindClose(search);
    return found.dwFileAttributes;
}

bool IsReparsePoint(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

void ShowDirectoryErrorBox()
{
    MyMessageBox("Error", "Failed to process directory.", MessageBoxFlag::OkCancel | MessageBoxFlag::IconError);
}

// The entries of one directory through the system's file search, with the game's search
// codes: 0 an entry is there, 18 the normal end, any other code a failure. "." and ".." are
// never given; entries whose hidden, system, volume or directory bits are not in the asked
// set are skipped. Closed when destroyed, whatever the way out.
class TDirectoryListing {
public:
    TDirectoryListing(const std::string& directory, uint32_t attributes)
        : Excluded((FileAttribute::Hidden | FileAttribute::System | FileAttribute::VolumeLabel
                    | FileAttribute::Directory)
                   & ~attributes)
    {
        SetLastError(0);
        Search = FindFirstFileExW(FileCallPath(IncludeBackslash(directory) + "*").c_str(), FindExInfoBasic, &Found,
                                  FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        Code = Search == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        SkipUnlisted();
    }
    ~TDirectoryListing()
    {
        if (Search != INVALID_HANDLE_VALUE)
            FindClose(Search);
    }
    TDirectoryListing(const TDirectoryListing&) = delete;
    TDirectoryListing& operator=(const TDirectoryListing&) = delete;

    int32_t SearchCode() const { return static_cast<int32_t>(Code); }
    void Next()
    {
        Advance();
        SkipUnlisted();
    }
    std::string Name() const { return Utf8(std::wstring(Found.cFileName)); }
    DWORD Attributes() const { return Found.dwFileAttributes; }
    bool IsDirectory() const { return (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // A junction, a symbolic link or another reparse point: never entered.
    bool IsLink() const { return (Found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

private:
    void Advance()
    {
        SetLastError(0);
        Code = FindNextFileW(Search, &Found) ? ERROR_SUCCESS : GetLastError();
    }
    void SkipUnlisted()
    {
        while (Code == ERROR_SUCCESS) {
            const std::wstring name = Found.cFileName;
            if (name != L"." && name != L".." && (Found.dwFileAttributes & Excluded) == 0)
                return;
            Advance();
        }
    }

    uint32_t Excluded;
    HANDLE Search = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW Found{};
    DWORD Code = ERROR_SUCCESS;
};

void DeleteEntry(const std::string& path)
{
    RemoveReadOnly(path);
    DeleteFileW(FileCallPath(path).c_str());
}
}  // namespace

bool PathExists(const std::string& path)
{
    if (path.empty())
        return false;
    return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

void RemoveReadOnly(const std::string& path)
{
    const DWORD saved = GetLastError();
    const DWORD attributes = AttributesOf(path);
    // All attributes go, as a read-only file is made writable here; a link is left alone.
    if (attributes != INVALID_FILE_ATTRIBUTES && !IsReparsePoint(attributes)
        && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        SetFileAttributesW(FileCallPath(WithoutTrailingDelimiters(path)).c_str(), FILE_ATTRIBUTE_NORMAL);
    SetLastError(saved);
}

void PrepareOverwrite(const std::string& currentPath, const std::string& targetPath, bool overwrite)
{
    if (overwrite && !IsSamePath(currentPath, targetPath) && PathExists(targetPath))
        DeleteEntry(WithoutTrailingDelimiters(targetPath));
}

bool MyRenameFile(const std::string& currentPath, const std::string& newPath, bool overwrite)
{
    PrepareOverwrite(currentPath, newPath, overwrite);
    ClearLastErrors();
    const std::wstring from = FileCallPath(currentPath);
    const std::wstring to = FileCallPath(newPath);
    bool moved = false;
    if (from != to && IsSamePath(currentPath, newPath)) {
        // Another writing of the same name (its letter case): by way of a name of its own,
        // since a file system that finds the new name taken by the old one may keep the old.
        const std::wstring between = to + L".rename.tmp";
        moved = MoveFileExW(from.c_str(), between.c_str(), 0)
                && (MoveFileExW(between.c_str(), to.c_str(), 0) || (MoveFileExW(between.c_str(), from.c_str(), 0), false));
    } else {
        // A file may go to another volume (copied, then deleted); never onto an existing name.
        moved = MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_COPY_ALLOWED);
    }
    if (!moved) {
        SetLastErrorFromSystem();
        Raise("MyRenameFile", "Failed to rename.", currentPath, newPath, 0);
    }
    return true;
}

namespace {
// A real folder (no link) with at least one entry, hidden and system ones included.
bool HoldsEntries(const std::string& folder)
{
    const DWORD attributes = EntryAttributesOf(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || IsReparsePoint(attributes))
        return false;
    TDirectoryListing listing(folder, FileAttribute::AnyFile);
    return listing.SearchCode() == ERROR_SUCCESS;
}

void DeleteTree(const std::string& directory, const std::string& keptName)
{
    if (IsReparsePoint(EntryAttributesOf(directory))) {
        // A junction or link is removed itself; what it points at is not part of this tree.
        RemoveDirectoryW(FileCallPath(WithoutTrailingDelimiters(directory)).c_str());
        DeleteFileW(FileCallPath(WithoutTrailingDelimiters(directory)).c_str());
        return;
    }
    {
        TDirectoryListing listing(directory, FileAttribute::AnyFile);
        if (!GameError::IsNoMoreFilesCode(listing.SearchCode()))
            Raise("DeleteDirectoryNoErrors", "Can not find directory.", directory, {}, 0);
        while (listing.SearchCode() == ERROR_SUCCESS) {
            const std::string path = IncludeBackslash(directory) + listing.Name();
            const bool kept = !keptName.empty() && !listing.IsLink() && listing.IsDirectory()
                              && CompareStringOrdinal(Wide(listing.Name()).c_str(), -1, Wide(keptName).c_str(), -1, TRUE)
                                     == CSTR_EQUAL;
            if (kept) {
                // the player's own folder stays
            } else if (listing.IsLink())
                // The link itself: a directory link goes with RemoveDirectory, a file link
                // with DeleteFile; neither reaches the link's target.
                listing.IsDirectory() ? (void)RemoveDirectoryW(FileCallPath(path).c_str()) : DeleteEntry(path);
            else if (listing.IsDirectory())
                DeleteTree(path, {});
            else
                DeleteEntry(path);
            listing.Next();
            if (!GameError::IsNoMoreFilesCode(listing.SearchCode()))
                Raise("DeleteDirectoryNoErrors", "Failed to delete directory content.", directory, {}, 0);
        }
    }
    RemoveReadOnly(directory);
    RemoveDirectoryW(FileCallPath(WithoutTrailingDelimiters(directory)).c_str());
}
}  // namespace

void DeleteDirectoryNoErrors(const std::string& directory)
{
    DeleteTree(directory, {});
}

void DeleteDirectoryNoErrors(const std::string& directory, const std::string& keptFolderName)
{
    const bool keep = !keptFolderName.empty() && HoldsEntries(IncludeBackslash(directory) + keptFolderName);
    DeleteTree(directory, keep ? keptFolderName : std::string());
}

void CopyDirectory(const std::string& source, const std::string& target)
{
    if (target.empty()) {
        ShowDirectoryErrorBox();
        return;
    }
    // A source that is a link is not copied: the new directory would be a link too.
    const DWORD sourceAttributes = EntryAttributesOf(source);
    if (sourceAttributes == INVALID_FILE_ATTRIBUTES || IsReparsePoint(sourceAttributes)) {
        ShowDirectoryErrorBox();
        return;
    }
    ClearLastErrors();
    // The new directory takes the source's attributes.
    if (!CreateDirectoryExW(FileCallPath(WithoutTrailingDelimiters(source)).c_str(),
                            FileCallPath(WithoutTrailingDelimiters(target)).c_str(), nullptr))
        SetLastErrorFromSystem();
    if (GameError::IsSystemErrorExceptExisting()) {
        ShowDirectoryErrorBox();
        return;
    }
    // An existing target must be a directory of its own, never a link into another one.
    const DWORD targetAttributes = EntryAttributesOf(target);
    if (targetAttributes == INVALID_FILE_ATTRIBUTES || IsReparsePoint(targetAttributes)
        || (targetAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ShowDirectoryErrorBox();
        return;
    }

    TDirectoryListing listing(source, FileAttribute::ReadOnly | FileAttribute::Directory | FileAttribute::Archive);
    if (!GameError::IsNoMoreFilesCode(listing.SearchCode())) {
        ShowDirectoryErrorBox();
        return;
    }
    for (; listing.SearchCode() == ERROR_SUCCESS; listing.Next()) {
        const std::string sourcePath = IncludeBackslash(source) + listing.Name();
        const std::string targetPath = IncludeBackslash(target) + listing.Name();
        if (listing.IsLink())
            continue;  // links are the system's, made with rights an installer has not
        if (listing.IsDirectory()) {
            CopyDirectory(sourcePath, targetPath);
        } else {
            RemoveReadOnly(targetPath);
            ClearLastErrors();
            if (!CopyFileW(FileCallPath(sourcePath).c_str(), FileCallPath(targetPath).c_str(), FALSE))
                SetLastErrorFromSystem();
        }
    }
}

uint64_t GetHandleFileSize(TFileHandle handle)
{
    ClearLastErrors();
    LARGE_INTEGER size{};
    const auto file = handle < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    if (file == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        SetLastErrorFromSystem();
        return 0;
    }
    if (!GetFileSizeEx(file, &size)) {
        SetLastErrorFromSystem();
        return 0;
    }
    return static_cast<uint64_t>(size.QuadPart);
}

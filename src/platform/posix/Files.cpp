/*
 * Renames, deletes and copies files and whole directory trees, working on links themselves rather
 * than on what they point at. Trees are walked recursively through TDirectoryListing, whose search
 * codes steer the loops: success means an entry is there, no more files ends the walk. Outcomes
 * travel through the shared last error, so it is cleared before an operation whose result is read
 * from it. Renaming and deleting raise their errors, while copying a directory shows a message
 * box.
 */
#include "platform/Files.h"

#include "core/error/Dialogs.h"
#include "core/error/Protocol.h"
#include "core/error/SystemError.h"
#include "core/error/UserDialogs.h"
#include "core/path/PathText.h"
#include "platform/LastError.h"
#include "platform/Paths.h"
#include "platform/posix/DirectoryListing.h"
#include "platform/posix/FileCopy.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Makes "a//" into "a" but leaves "/" alone. Without this, lstat on "link/" would follow the link
// instead of looking at it.
std::string WithoutTrailingDelimiters(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void ShowDirectoryErrorBox()
{
    MyMessageBox("Error", "Failed to process directory.", MessageBoxFlag::OkCancel | MessageBoxFlag::IconError);
}

// Tries the atomic no-replace move first, then the ways round for file systems that lack it or
// differ between the two paths.
bool MoveWithoutReplacing(const std::string& currentPath, const std::string& newPath)
{
    if (renameat2(AT_FDCWD, currentPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the no-replace move.
        struct stat status {};
        // A plain rename would replace an existing file silently, so a taken name is reported as
        // EEXIST, just as the no-replace move does.
        if (lstat(newPath.c_str(), &status) == 0) {
            errno = EEXIST;
            return false;
        }
        return rename(currentPath.c_str(), newPath.c_str()) == 0;
    }
    if (errno != EXDEV)
        return false;
    // To another file system a file is copied and then deleted; a directory cannot go.
    struct stat status {};
    if (lstat(currentPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        errno = EXDEV;
        return false;
    }
    // Passing false keeps the rule of not replacing across file systems too, and the source is
    // deleted only once the copy has succeeded.
    if (CopyFileTo(currentPath, newPath, false) != SystemCode::Success)
        return false;
    unlink(currentPath.c_str());
    return true;
}
}  // namespace

bool PathExists(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat status {};
    return lstat(WithoutTrailingDelimiters(path).c_str(), &status) == 0;
}

void RemoveReadOnly(const std::string& path)
{
    struct stat status {};
    const std::string plain = WithoutTrailingDelimiters(path);
    // Links are left out because chmod would change the file they point at.
    if (lstat(plain.c_str(), &status) != 0 || S_ISLNK(status.st_mode))
        return;
    // Adds only the owner's write bit: 0444 becomes 0644, and a file that has the bit already is
    // not touched.
    if ((status.st_mode & S_IWUSR) == 0)
        chmod(plain.c_str(), (status.st_mode & 07777) | S_IWUSR);
}

void PrepareOverwrite(const std::string& currentPath, const std::string& targetPath, bool overwrite)
{
    // When both paths name the same file, removing the target would destroy the source, so nothing
    // is done.
    if (overwrite && !IsSamePath(currentPath, targetPath) && PathExists(targetPath)) {
        RemoveReadOnly(targetPath);
        unlink(WithoutTrailingDelimiters(targetPath).c_str());
    }
}

bool MyRenameFile(const std::string& currentPath, const std::string& newPath, bool overwrite)
{
    PrepareOverwrite(currentPath, newPath, overwrite);
    SetLastError(0);
    // Two writings of one file (a change of letter case where case does not count) move
    // onto themselves.
    const bool moved = IsSamePath(currentPath, newPath) ? rename(currentPath.c_str(), newPath.c_str()) == 0
                                                        : MoveWithoutReplacing(currentPath, newPath);
    if (!moved) {
        SetLastErrorFromErrno();
        Raise("MyRenameFile", "Failed to rename.", currentPath, newPath, 0);
    }
    return true;
}

namespace {
// A real folder (no link) with at least one entry, hidden ones included.
bool HoldsEntries(const std::string& folder)
{
    TDirectoryEntry self;
    if (!GetEntryAttributes(folder, self) || self.IsLink || (self.Attributes & FileAttribute::Directory) == 0)
        return false;
    TDirectoryListing listing;
    // The first search code is success only when there is an entry to list; an empty folder gives
    // no more files and so counts as holding nothing.
    return listing.Start(folder, FileAttribute::AnyFile) == SystemCode::Success;
}

// Deletes depth first, since rmdir takes only empty directories. The kept name counts only
// directly below the starting directory: the recursive calls pass an empty name, so a folder of
// that name deeper down is deleted.
void DeleteTree(const std::string& directory, const std::string& keptName)
{
    TDirectoryEntry self;
    if (GetEntryAttributes(directory, self) && self.IsLink) {
        // A link is removed as a link; what it points at is not part of this tree.
        unlink(WithoutTrailingDelimiters(directory).c_str());
        return;
    }
    // The entries of a folder can only go when the folder itself may be written.
    RemoveReadOnly(directory);
    {
        TDirectoryListing listing;
        int32_t code = listing.Start(directory, FileAttribute::AnyFile);
        if (!IsNoMoreFilesCode(code))
            Raise("DeleteDirectoryNoErrors", "Can not find directory.", directory, {}, 0);
        while (code == SystemCode::Success) {
            const TDirectoryEntry& entry = listing.Entry();
            const std::string path = IncludeBackslash(directory) + entry.Name;
            const bool isDirectory = (entry.Attributes & FileAttribute::Directory) != 0;
            if (!keptName.empty() && isDirectory && !entry.IsLink && entry.Name == keptName) {
                // the player's own folder stays
            } else if (isDirectory) {
                // A link that is marked as a directory comes here too, and the check at the top of
                // the call unlinks it without entering its target.
                DeleteTree(path, {});
            } else {
                // Entries that cannot be removed are passed over; only a failing listing raises.
                RemoveReadOnly(path);
                unlink(path.c_str());
            }
            code = listing.Next();
            if (!IsNoMoreFilesCode(code))
                Raise("DeleteDirectoryNoErrors", "Failed to delete directory content.", directory, {}, 0);
        }
    }
    // The result is ignored on purpose of the kept folder: while that is inside, rmdir fails and
    // the directory stays around it.
    rmdir(WithoutTrailingDelimiters(directory).c_str());
}
}  // namespace

void DeleteDirectoryNoErrors(const std::string& directory)
{
    DeleteTree(directory, {});
}

void DeleteDirectoryNoErrors(const std::string& directory, const std::string& keptFolderName)
{
    // An empty kept folder, a link or a plain file of that name is not worth keeping and goes with
    // the rest.
    const bool keep = !keptFolderName.empty() && HoldsEntries(IncludeBackslash(directory) + keptFolderName);
    DeleteTree(directory, keep ? keptFolderName : std::string());
}

// Copies a tree into a new or existing directory. Files of the same name are replaced, and other
// entries already in the target stay.
void CopyDirectory(const std::string& source, const std::string& target)
{
    if (target.empty()) {
        ShowDirectoryErrorBox();
        return;
    }
    SetLastError(0);
    // The new directory takes the source's permissions, and may always be filled by its owner.
    struct stat sourceStatus {};
    if (lstat(WithoutTrailingDelimiters(source).c_str(), &sourceStatus) != 0)
        SetLastErrorFromErrno();
    else if (mkdir(WithoutTrailingDelimiters(target).c_str(), (sourceStatus.st_mode & 07777) | S_IRWXU) != 0)
        SetLastErrorFromErrno();
    // A target that exists already is no failure here, which lets a copy merge into it. For a new
    // one, a source mode of 0555 asks for 0755, less what the umask takes away.
    if (IsSystemErrorExceptExisting()) {
        ShowDirectoryErrorBox();
        return;
    }
    // An existing target must be a directory of its own, never a link into another one.
    TDirectoryEntry targetEntry;
    if (!GetEntryAttributes(target, targetEntry) || targetEntry.IsLink
        || (targetEntry.Attributes & FileAttribute::Directory) == 0) {
        ShowDirectoryErrorBox();
        return;
    }

    TDirectoryListing listing;
    // Hidden and system entries are not in this set, so the listing skips them and they are not
    // copied, whereas the deletion above asks for every entry.
    int32_t code = listing.Start(source, FileAttribute::ReadOnly | FileAttribute::Directory | FileAttribute::Archive);
    if (!IsNoMoreFilesCode(code)) {
        ShowDirectoryErrorBox();
        return;
    }
    while (code == SystemCode::Success) {
        const TDirectoryEntry& entry = listing.Entry();
        const std::string sourcePath = IncludeBackslash(source) + entry.Name;
        const std::string targetPath = IncludeBackslash(target) + entry.Name;
        if ((entry.Attributes & FileAttribute::Directory) != 0) {
            CopyDirectory(sourcePath, targetPath);
        } else {
            RemoveReadOnly(targetPath);
            SetLastError(0);
            // A failed copy does not stop the loop; its code stays as the last error only until a
            // later entry sets it anew.
            SetLastError(entry.IsLink ? CopyLinkTo(sourcePath, targetPath) : CopyFileTo(sourcePath, targetPath, true));
        }
        code = listing.Next();
    }
}

// Returns 0 for an empty file and for a failure alike; the last error, cleared at the start, tells
// them apart.
uint64_t GetHandleFileSize(TFileHandle handle)
{
    SetLastError(0);
    struct stat status {};
    if (fstat(handle, &status) != 0)
        SetLastErrorFromErrno();
    if (IsSystemError())
        return 0;
    return static_cast<uint64_t>(status.st_size);
}

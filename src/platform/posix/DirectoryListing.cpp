/*
 * Reads a directory into memory and hands out its entries with search codes. Start fills Entries
 * and sets EndCode, Next moves Position, and Code reports success while Position is inside Entries
 * and EndCode after that. Entry may therefore be called only while the last code was success.
 * AttributesOf derives the attribute bits from name and mode, for the listing and for
 * GetEntryAttributes alike.
 */
#include "platform/posix/DirectoryListing.h"

#include "core/error/SystemError.h"
#include "platform/Files.h"
#include "platform/LastError.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
uint32_t AttributesOf(const std::string& name, const struct stat& status)
{
    uint32_t attributes = 0;
    if (!name.empty() && name[0] == '.')
        attributes |= FileAttribute::Hidden;
    // The status comes from lstat-like calls, so a link to a directory counts as Archive, not
    // Directory, and tree walks do not descend into it.
    if (S_ISDIR(status.st_mode))
        attributes |= FileAttribute::Directory;
    else if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))
        attributes |= FileAttribute::Archive;
    else
        attributes |= FileAttribute::System;
    if (!S_ISLNK(status.st_mode) && (status.st_mode & S_IWUSR) == 0)
        attributes |= FileAttribute::ReadOnly;
    return attributes;
}

// A path such as "link/" would make the system follow the link, even with lstat or O_NOFOLLOW. The
// root "/" keeps its only character.
std::string WithoutTrailingDelimiters(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
}  // namespace

bool GetEntryAttributes(const std::string& path, TDirectoryEntry& entry)
{
    const std::string plain = WithoutTrailingDelimiters(path);
    struct stat status {};
    if (lstat(plain.c_str(), &status) != 0)
        return false;
    // Without a slash rfind gives npos, and npos + 1 is 0, so the whole text is the name; for "/"
    // the name is empty.
    entry.Name = plain.substr(plain.rfind('/') + 1);
    entry.Attributes = AttributesOf(entry.Name, status);
    entry.IsLink = S_ISLNK(status.st_mode);
    return true;
}

int32_t TDirectoryListing::Start(const std::string& directory, uint32_t attributes)
{
    Entries.clear();
    Position = 0;
    // The whole listing is read first, so that deleting entries cannot disturb it.
    const std::string plain = WithoutTrailingDelimiters(directory);
    const int folder = open(plain.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        // A missing directory is no normal end of a listing, as a missing file would be.
        const int error = errno;
        EndCode = error == ENOENT ? SystemCode::PathNotFound
                  : error == ELOOP ? SystemCode::DirectoryInvalid
                                   : SystemCodeFromErrno(error);
        return EndCode;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> stream(fdopendir(folder), &closedir);
    if (!stream) {
        EndCode = SystemCodeFromErrno(errno);
        // The stream takes over the descriptor only on success, so here it is still ours to close.
        close(folder);
        return EndCode;
    }
    // Only these four bits can exclude an entry. Asking for Directory alone still lists plain
    // files, but skips ".config" because Hidden was not asked for.
    const uint32_t excluded =
        (FileAttribute::Hidden | FileAttribute::System | FileAttribute::VolumeLabel | FileAttribute::Directory)
        & ~attributes;
    EndCode = SystemCode::NoMoreFiles;
    for (;;) {
        // A null from readdir means the end or an error, and only errno tells which; calls in the
        // loop body may have changed it.
        errno = 0;
        const dirent* found = readdir(stream.get());
        if (!found) {
            // Entries read before the error are still handed out; the code follows after the last
            // one.
            if (errno != 0)
                EndCode = SystemCodeFromErrno(errno);
            break;
        }
        const std::string name = found->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat status {};
        if (fstatat(dirfd(stream.get()), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;  // gone since it was listed
        TDirectoryEntry entry{name, AttributesOf(name, status), S_ISLNK(status.st_mode)};
        if ((entry.Attributes & excluded) == 0)
            Entries.push_back(std::move(entry));
    }
    return Code();
}

int32_t TDirectoryListing::Next()
{
    // Position stops at the end, so further calls repeat EndCode.
    if (Position < Entries.size())
        ++Position;
    return Code();
}

int32_t TDirectoryListing::Code() const
{
    return Position < Entries.size() ? SystemCode::Success : EndCode;
}

#include "platform/posix/DurableReplace.h"

#include "core/error/SystemError.h"
#include "core/store/FileReplacement.h"
#include "platform/FileLock.h"
#include "platform/FileReplacement.h"
#include "platform/LastError.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class TDescriptor {
public:
    explicit TDescriptor(int file = -1) : File_(file) {}
    ~TDescriptor()
    {
        if (File_ >= 0)
            close(File_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return File_; }
    void Reset(int file)
    {
        if (File_ >= 0)
            close(File_);
        File_ = file;
    }
    int Release()
    {
        const int file = File_;
        File_ = -1;
        return file;
    }
    // Closes now; the system code of the close.
    int32_t Close()
    {
        const int file = File_;
        File_ = -1;
        return close(file) == 0 ? SystemCode::Success : SystemCodeFromErrno(errno);
    }

private:
    int File_;
};

// Takes the temporary name for this writer: made anew, locked, and still the name of the
// locked file. A leftover of a killed writer (unlocked) is removed first; one that another
// writer holds makes this replacement fail as the file being in use.
TDurableReplace TakeTemporary(const std::string& temporary, TDescriptor& owned)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        bool made = true;
        int file = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file < 0 && errno == EEXIST) {
            made = false;
            // Any access is enough to lock and judge it; a leftover may have taken the
            // permissions of a read-only or write-only file.
            file = open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (file < 0 && errno == EACCES)
                file = open(temporary.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (file < 0 && errno == ENOENT)
                continue;
            if (file < 0 && errno == ELOOP) {  // a link is never ours: its name goes
                unlink(temporary.c_str());
                continue;
            }
        }
        if (file < 0)
            return {TDurableReplace::TStep::Create, SystemCodeFromErrno(errno)};
        TDescriptor candidate(file);
        if (flock(file, LOCK_EX | LOCK_NB) != 0)
            return {TDurableReplace::TStep::Create,
                    errno == EWOULDBLOCK ? SystemCode::SharingViolation : SystemCodeFromErrno(errno)};
        struct stat opened {};
        struct stat named {};
        if (fstat(file, &opened) != 0 || lstat(temporary.c_str(), &named) != 0 || opened.st_dev != named.st_dev ||
            opened.st_ino != named.st_ino)
            continue;  // renamed or removed by its writer while this one waited
        if (!made) {
            if (!S_ISREG(opened.st_mode))
                return {TDurableReplace::TStep::Create, SystemCode::AccessDenied};
            unlink(temporary.c_str());
            continue;
        }
        owned.Reset(candidate.Release());
        return {};
    }
    return {TDurableReplace::TStep::Create, SystemCode::SharingViolation};
}
}  // namespace

std::string TemporaryNameBeside(const std::string& path)
{
    // FNV-1a over the name: stable across runs and programs, so a leftover is found again.
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : NameOf(path)) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    char name[24];
    std::snprintf(name, sizeof name, ".%016llx.tmp", static_cast<unsigned long long>(hash));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(name) : path.substr(0, slash + 1) + name;
}

int32_t WriteAll(int file, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(file, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return SystemCodeFromErrno(written < 0 ? errno : ENOSPC);
        data += written;
        size -= static_cast<size_t>(written);
    }
    return SystemCode::Success;
}

TDurableReplace ReplaceDurably(const TDurableTarget& request, const std::function<int32_t(int file)>& fill)
{
    using TStep = TDurableReplace::TStep;
    std::string target = request.Path;
    if (NameOf(target).empty())
        return {TStep::Create, SystemCode::InvalidName};

    // One look at the name: a link to follow, and the permissions to keep.
    struct stat old {};
    bool oldIsFile = false;
    if (lstat(target.c_str(), &old) == 0) {
        if (S_ISLNK(old.st_mode) && request.FollowLink) {
            char resolved[PATH_MAX];
            if (realpath(target.c_str(), resolved) != nullptr) {  // a link leading nowhere is replaced itself
                target = resolved;
                oldIsFile = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
            }
        } else
            oldIsFile = S_ISREG(old.st_mode);
    }

    const std::string temporary = TemporaryNameBeside(target);
    TDescriptor file;
    if (const TDurableReplace taken = TakeTemporary(temporary, file); taken.Code != SystemCode::Success)
        return taken;
    const auto fail = [&](int32_t code) {
        unlink(temporary.c_str());  // still ours: the lock is held until the descriptor closes
        return TDurableReplace{TStep::Write, code};
    };

    if (const int32_t code = fill(file.Get()); code != SystemCode::Success)
        return fail(code);
    if (request.Mode) {
        if (fchmod(file.Get(), *request.Mode) != 0)
            return fail(SystemCodeFromErrno(errno));
    } else if (request.KeepMode && oldIsFile && fchmod(file.Get(), old.st_mode & 07777) != 0)
        return fail(SystemCodeFromErrno(errno));
    if (fsync(file.Get()) != 0)
        return fail(SystemCodeFromErrno(errno));

    if (request.Replace) {
        if (rename(temporary.c_str(), target.c_str()) != 0)
            return fail(SystemCodeFromErrno(errno));
    } else if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return fail(SystemCodeFromErrno(errno));
        // A file system without the no-replace move: a hard link fails on an existing name.
        if (link(temporary.c_str(), target.c_str()) != 0)
            return fail(SystemCodeFromErrno(errno));
        unlink(temporary.c_str());
    }

    // The rename itself is on the disk once the folder is. File systems that cannot sync a
    // folder say EINVAL, and a folder the player may write but not read cannot be opened to
    // be synced: there the rename is as durable as it gets, and the file is saved.
    const int folder = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 && errno != EACCES)
        return {TStep::Write, SystemCodeFromErrno(errno)};
    const int synced = folder < 0 || fsync(folder) == 0 || errno == EINVAL ? 0 : errno;
    if (folder >= 0)
        close(folder);
    if (synced != 0)
        return {TStep::Write, SystemCodeFromErrno(synced)};
    if (const int32_t code = file.Close(); code != SystemCode::Success)
        return {TStep::Write, code};
    return {};
}

namespace {
class TPlatformFileReplacement final : public IFileReplacement {
public:
    TOutcome ReplaceFile(const std::string& path, std::string_view bytes) override
    {
        TDurableTarget target;
        target.Path = path;
        target.FollowLink = true;
        target.KeepMode = true;
        const TDurableReplace outcome = ReplaceDurably(
            target, [&](int file) { return WriteAll(file, bytes.data(), bytes.size()); });
        return {outcome.Step == TDurableReplace::TStep::Create  ? TStep::Create
                : outcome.Step == TDurableReplace::TStep::Write ? TStep::Write
                                                                : TStep::Done,
                outcome.Code};
    }
};
}  // namespace

void InstallPlatformFileReplacement()
{
    static TPlatformFileReplacement replacement;
    InstallFileReplacement(&replacement);
    InstallPlatformFileLock();
}

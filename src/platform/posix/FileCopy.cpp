#include "platform/posix/FileCopy.h"

#include "core/error/SystemError.h"
#include "platform/LastError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
std::string TemporaryBeside(const std::string& target)
{
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

// Moves temporary to target; without replace only onto a free name.
int32_t MoveIntoPlace(const std::string& temporary, const std::string& target, bool replace)
{
    if (replace) {
        if (rename(temporary.c_str(), target.c_str()) == 0)
            return SystemCode::Success;
        return SystemCodeFromErrno(errno);
    }
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return SystemCode::Success;
    if (errno != EINVAL && errno != ENOSYS)
        return SystemCodeFromErrno(errno);
    // A file system without the no-replace move: a hard link fails on an existing name.
    if (link(temporary.c_str(), target.c_str()) != 0)
        return SystemCodeFromErrno(errno);
    unlink(temporary.c_str());
    return SystemCode::Success;
}
}  // namespace

int32_t CopyFileTo(const std::string& source, const std::string& target, bool replace)
{
    const int input = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (input < 0)
        return SystemCodeFromErrno(errno);
    struct stat status {};
    if (fstat(input, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(input);
        return SystemCode::AccessDenied;
    }
    std::string temporary = TemporaryBeside(target);
    const int output = mkostemp(temporary.data(), O_CLOEXEC);
    if (output < 0) {
        const int32_t code = SystemCodeFromErrno(errno);
        close(input);
        return code;
    }
    int32_t code = SystemCode::Success;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = read(input, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            code = SystemCodeFromErrno(errno);
            break;
        }
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got && code == SystemCode::Success;) {
            const ssize_t written = write(output, buffer.data() + done, static_cast<size_t>(got - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                code = SystemCodeFromErrno(written < 0 ? errno : ENOSPC);
            else
                done += written;
        }
        if (code != SystemCode::Success)
            break;
    }
    close(input);
    if (code == SystemCode::Success && fchmod(output, status.st_mode & 07777) != 0)
        code = SystemCodeFromErrno(errno);
    if (code == SystemCode::Success) {
        const timespec times[2] = {status.st_atim, status.st_mtim};
        futimens(output, times);
    }
    if (close(output) != 0 && code == SystemCode::Success)
        code = SystemCodeFromErrno(errno);
    if (code == SystemCode::Success)
        code = MoveIntoPlace(temporary, target, replace);
    if (code != SystemCode::Success)
        unlink(temporary.c_str());
    return code;
}

int32_t CopyLinkTo(const std::string& source, const std::string& target)
{
    std::vector<char> content(4096);
    const ssize_t length = readlink(source.c_str(), content.data(), content.size());
    if (length < 0)
        return SystemCodeFromErrno(errno);
    if (static_cast<size_t>(length) >= content.size())
        return SystemCode::FilenameTooLong;
    const std::string destination(content.data(), static_cast<size_t>(length));
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string temporary = TemporaryBeside(target);
        temporary.replace(temporary.size() - 6, 6, std::to_string(getpid()) + "-" + std::to_string(++counter));
        if (symlink(destination.c_str(), temporary.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            return SystemCodeFromErrno(errno);
        }
        const int32_t code = MoveIntoPlace(temporary, target, true);
        if (code != SystemCode::Success)
            unlink(temporary.c_str());
        return code;
    }
    return SystemCode::AlreadyExists;
}

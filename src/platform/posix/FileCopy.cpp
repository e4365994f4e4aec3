/*
 * Copies a regular file or a link so that the target name receives only a finished result.
 * CopyFileTo gives ReplaceDurably a callback that streams the open source into the temporary file,
 * and leaves syncing, mode and the final move to it. CopyLinkTo does its own smaller version: it
 * makes a new link under a temporary name and renames it over the target.
 */
#include "platform/posix/FileCopy.h"

#include "core/error/SystemError.h"
#include "platform/LastError.h"
#include "platform/posix/DurableReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int32_t CopyFileTo(const std::string& source, const std::string& target, bool replace)
{
    const int input = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (input < 0)
        return SystemCodeFromErrno(errno);
    struct stat status {};
    // Judged on the open descriptor, so the file checked is the file read; folders and devices are
    // refused.
    if (fstat(input, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(input);
        return SystemCode::AccessDenied;
    }
    TDurableTarget request;
    request.Path = target;
    // ReplaceDurably sets this with fchmod, so the umask takes nothing away.
    request.Mode = status.st_mode & 07777;
    request.Replace = replace;
    const auto copy = [&](int output) {
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const ssize_t got = read(input, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return SystemCodeFromErrno(errno);
            if (got == 0)
                break;
            if (const int32_t code = WriteAll(output, buffer.data(), static_cast<size_t>(got));
                code != SystemCode::Success)
                return code;
        }
        // Set after the last write, since each write would move the modification time again.
        const timespec times[2] = {status.st_atim, status.st_mtim};
        futimens(output, times);
        return SystemCode::Success;
    };
    // The callback reads from input during this call, so input is closed only afterwards.
    const int32_t code = ReplaceDurably(request, copy).Code;
    close(input);
    return code;
}

int32_t CopyLinkTo(const std::string& source, const std::string& target)
{
    std::vector<char> content(4096);
    const ssize_t length = readlink(source.c_str(), content.data(), content.size());
    if (length < 0)
        return SystemCodeFromErrno(errno);
    // readlink cuts long content without an error, so a full buffer may be a truncated path; 4095
    // bytes is the longest accepted.
    if (static_cast<size_t>(length) >= content.size())
        return SystemCode::FilenameTooLong;
    const std::string destination(content.data(), static_cast<size_t>(length));
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        // A link cannot be locked or synced; its temporary name is the file's with this
        // process and a count after it, short enough beside any name.
        std::string temporary = TemporaryNameBeside(target);
        // Swaps the four characters ".tmp" for process and count: with process 4242 and count 1
        // the name ends in ".4242-1".
        temporary.replace(temporary.size() - 4, 4, "." + std::to_string(getpid()) + "-" + std::to_string(++counter));
        if (symlink(destination.c_str(), temporary.c_str()) != 0) {
            // A taken name is left alone and the next count tried; after eight attempts the copy
            // gives up.
            if (errno == EEXIST)
                continue;
            return SystemCodeFromErrno(errno);
        }
        if (rename(temporary.c_str(), target.c_str()) == 0)
            return SystemCode::Success;
        // Taken before unlink, which may change errno. A directory at the target ends up here, as
        // a link cannot be renamed over it.
        const int32_t code = SystemCodeFromErrno(errno);
        unlink(temporary.c_str());
        return code;
    }
    return SystemCode::AlreadyExists;
}

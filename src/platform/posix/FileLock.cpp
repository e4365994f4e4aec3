/*
 * Gives one holder at a time an exclusive lock on a path: the lock file is opened or made, then
 * asked for with a non-blocking flock until it is free or the timeout has passed. On success the
 * open descriptor moves into a holder object, and destroying that object ends the lock. The lock
 * file itself stays on the disk.
 */
#include "platform/FileLock.h"

#include "core/error/SystemError.h"
#include "core/store/FileLock.h"
#include "platform/LastError.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {
class TDescriptorLock : public IFileLock::THeld {
public:
    explicit TDescriptorLock(int descriptor) : Descriptor(descriptor) {}
    ~TDescriptorLock() override { close(Descriptor); }  // closing lets go of the lock

private:
    int Descriptor;
};

class TPlatformFileLock : public IFileLock {
public:
    TOutcome Lock(const std::string& path, int timeoutMs) override
    {
        // Never through a link: a planted one must not make the game create or lock another file.
        const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor < 0)
            return {nullptr, SystemCodeFromErrno(errno)};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
                return {std::make_unique<TDescriptorLock>(descriptor), 0};
            const int error = errno;
            // The lock is tried before the clock is read, so a timeout of 0 still makes one
            // attempt. Errors other than a held lock or an interruption end the wait at once.
            if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= deadline) {
                close(descriptor);
                return {nullptr, error == EWOULDBLOCK ? SystemCode::SharingViolation : SystemCodeFromErrno(error)};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};
}  // namespace

void InstallPlatformFileLock()
{
    static TPlatformFileLock lock;
    InstallFileLock(&lock);
}

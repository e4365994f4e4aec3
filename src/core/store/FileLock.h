#pragma once
// How core keeps other processes out of a read, change and write of a file: an exclusive lock
// on a lock file beside it, which the platform layer installs with the file replacement
// (core/store/FileReplacement.h). The lock file itself is never replaced or removed, so that
// every process locks the same file. Nothing here owns what it is given.

#include <cstdint>
#include <memory>
#include <string>

class IFileLock {
public:
    // Holds the lock while it lives.
    class THeld {
    public:
        virtual ~THeld() = default;
    };
    struct TOutcome {
        std::unique_ptr<THeld> Lock;  // none when the lock was not had
        int32_t Code = 0;             // then the system code of why
    };
    virtual ~IFileLock() = default;
    // Takes the lock on the file at path (made when missing), waiting while another process
    // holds it, at most timeoutMs (a holder that never lets go is met with a sharing
    // violation).
    virtual TOutcome Lock(const std::string& path, int timeoutMs) = 0;
};

void InstallFileLock(IFileLock* lock);  // nullptr uninstalls
IFileLock* InstalledFileLock();

/*
 * Provides the core's file lock on Windows as an exclusive lock on the first byte of a lock file.
 * Lock opens or creates the file and tries until it gets the byte or the time is up; the held
 * object it returns then owns the handle and gives both back when destroyed.
 */
#include "platform/FileLock.h"

#include "core/store/FileLock.h"
#include "platform/win32/WideText.h"

#include <chrono>
#include <thread>
#include <windows.h>

namespace {
class THandleLock : public IFileLock::THeld {
public:
    explicit THandleLock(HANDLE handle) : Handle(handle) {}
    ~THandleLock() override
    {
        OVERLAPPED start{};
        // The range must match the one Lock took: one byte at offset 0. It is unlocked before the
        // close, because Windows does not promise how soon a closed handle's locks are freed.
        UnlockFileEx(Handle, 0, 1, 0, &start);
        CloseHandle(Handle);
    }

private:
    HANDLE Handle;
};

class TPlatformFileLock : public IFileLock {
public:
    TOutcome Lock(const std::string& path, int timeoutMs) override
    {
        std::wstring wide;
        // The converted text serves only as a test of the path; the call below converts it again
        // through FileCallPath.
        if (path.empty() || !WideFromUtf8(path, wide))
            return {nullptr, ERROR_INVALID_NAME};
        // Shared for everything: the lock is the byte range, not the file's sharing mode.
        HANDLE handle = CreateFileW(FileCallPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return {nullptr, static_cast<int32_t>(GetLastError())};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            OVERLAPPED start{};
            if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start))
                return {std::make_unique<THandleLock>(handle), 0};
            const DWORD error = GetLastError();
            // Checked after an attempt, so a timeout of 0 still tries once. Only a byte held by
            // another is waited for; other errors end the loop at once.
            if (error != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline) {
                CloseHandle(handle);
                return {nullptr, static_cast<int32_t>(error == ERROR_LOCK_VIOLATION ? ERROR_SHARING_VIOLATION : error)};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};
}  // namespace

void InstallPlatformFileLock()
{
    // Static, so that the pointer handed over stays valid after the return.
    static TPlatformFileLock lock;
    InstallFileLock(&lock);
}

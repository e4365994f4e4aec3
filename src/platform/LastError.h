#pragma once
// Sets the thread's last-error value (core/error/SystemError.h) from the operating system's
// own error number, mapped onto the Windows-compatible codes the game's tests expect.

#include <cstdint>

int32_t SystemCodeFromErrno(int errorNumber);
// Sets the last error from errno as it stands now, and returns the code set.
int32_t SetLastErrorFromErrno();

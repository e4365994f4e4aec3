#pragma once
// Sets the thread's last-error value (core/error/SystemError.h) from the operating system's
// own error number, mapped onto the Windows-compatible codes the game's tests expect.

#include <cstdint>

int32_t SystemCodeFromErrno(int errorNumber);
// Sets the last error from errno as it stands now, and returns the code set.
int32_t SetLastErrorFromErrno();

#ifdef _WIN32
// The game's last-error value takes the system's (GetLastError of Windows, whose codes are
// the game's own); returns it.
int32_t SetLastErrorFromSystem();
// Sets both the game's and the system's value to 0, before a system call is judged.
void ClearLastErrors();
#endif

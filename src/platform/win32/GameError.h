#pragma once
// The code tests of core/error/SystemError.h on the game's last-error value, for the Windows
// layer's sources that include windows.h and so cannot include that header (both name
// GetLastError and SetLastError). Set the game's value with SetLastErrorFromSystem
// (platform/LastError.h) after the system call.

#include <cstdint>

namespace GameError {
// The game's last-error value itself.
int32_t LastError();
bool IsSystemError();
bool IsSystemErrorExceptExisting();
bool IsNoMoreFilesCode(int32_t code);
}  // namespace GameError

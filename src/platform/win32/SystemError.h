#pragma once
// The system's own half of the last-error value, for the Windows layer's sources that cannot
// see core/error/SystemError.h beside windows.h (both name GetLastError and SetLastError: the
// game's value there, the thread's system value here).

#include <cstdint>
#include <string>

// The thread's system last-error value, and setting it.
uint32_t SystemLastError();
void SetSystemLastError(uint32_t code);
// The system's message text for a code (FormatMessageW from the system's table), UTF-8, or an
// empty text when the system has none.
std::string SystemMessageText(int32_t code);

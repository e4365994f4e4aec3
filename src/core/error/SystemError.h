#pragma once
// The thread's last-error value and the system's message texts.
//
// The codes are the Windows-compatible ones the game was designed around (0 success,
// 2 file not found, 3 path not found, 5 access denied, 183 already exists, ...). The
// platform layer maps the operating system's own error numbers onto them, so that the
// tests below keep their meaning on every system.

#include <cstdint>
#include <string>
#include <system_error>

namespace SystemCode {
inline constexpr int32_t Success = 0;
inline constexpr int32_t InvalidFunction = 1;
inline constexpr int32_t FileNotFound = 2;
inline constexpr int32_t PathNotFound = 3;
inline constexpr int32_t TooManyOpenFiles = 4;
inline constexpr int32_t AccessDenied = 5;
inline constexpr int32_t InvalidHandle = 6;
inline constexpr int32_t NotEnoughMemory = 8;
inline constexpr int32_t OutOfMemory = 14;
inline constexpr int32_t NotSameDevice = 17;
inline constexpr int32_t NoMoreFiles = 18;
inline constexpr int32_t WriteProtect = 19;
inline constexpr int32_t SharingViolation = 32;
inline constexpr int32_t HandleDiskFull = 39;
inline constexpr int32_t NotSupported = 50;
inline constexpr int32_t FileExists = 80;
inline constexpr int32_t InvalidParameter = 87;
inline constexpr int32_t BrokenPipe = 109;
inline constexpr int32_t DiskFull = 112;
inline constexpr int32_t InvalidName = 123;
inline constexpr int32_t DirNotEmpty = 145;
inline constexpr int32_t Busy = 170;
inline constexpr int32_t AlreadyExists = 183;
inline constexpr int32_t FilenameTooLong = 206;
inline constexpr int32_t DirectoryInvalid = 267;
inline constexpr int32_t NoAssociation = 1155;
inline constexpr int32_t Cancelled = 1223;
inline constexpr int32_t RequestAborted = 1235;
inline constexpr int32_t CantResolveFilename = 1921;
}  // namespace SystemCode

// The calling thread's last-error value.
int32_t GetLastError();
void SetLastError(int32_t code);

// The code for an error of the standard library or the operating system (errno values are
// std::generic_category codes).
int32_t SystemCodeFromErrorCode(const std::error_code& error);

// The system's message text for a code, with trailing blanks, control characters and full
// stops removed. Every code has a text; unknown ones get a generic one naming the code.
std::string SysErrorMessage(int32_t code);

// A system that has message texts of its own (Windows) lends them through the platform
// layer: the source gives the text for a code, or an empty text when it has none, in which
// case the table of this unit answers. nullptr removes it.
using TSystemMessageSource = std::string (*)(int32_t code);
void InstallSystemMessageSource(TSystemMessageSource source);

// Tests of system error codes used by the file services and the error log.
bool IsSystemError();               // last error none of 0, 14, 1235
bool IsSystemErrorExceptExisting(); // last error none of 0, 14, 183, 1235
bool IsNoMoreFilesCode(int32_t code);
bool IsComFailure(int32_t result);

/*
 * Copies error codes from errno or the system into the game's own last-error value, and lends that
 * value's tests to sources that cannot include its header.
 */
#include "platform/LastError.h"

#include "core/error/SystemError.h"
#include "platform/win32/SystemError.h"

#include <cerrno>
#include <system_error>

int32_t SystemCodeFromErrno(int errorNumber)
{
    return SystemCodeFromErrorCode(std::error_code(errorNumber, std::generic_category()));
}

int32_t SetLastErrorFromErrno()
{
    const int32_t code = SystemCodeFromErrno(errno);
    SetLastError(code);
    return code;
}

int32_t SetLastErrorFromSystem()
{
    const auto code = static_cast<int32_t>(SystemLastError());
    SetLastError(code);
    return code;
}

void ClearLastErrors()
{
    SetLastError(0);
    SetSystemLastError(0);
}

namespace GameError {
int32_t LastError()
{
    return ::GetLastError();
}

bool IsSystemError()
{
    // The leading :: matters: without it the name finds this function itself and recurses forever.
    return ::IsSystemError();
}

bool IsSystemErrorExceptExisting()
{
    return ::IsSystemErrorExceptExisting();
}

bool IsNoMoreFilesCode(int32_t code)
{
    return ::IsNoMoreFilesCode(code);
}
}  // namespace GameError

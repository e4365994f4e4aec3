/*
 * Turns errno values into the program's system codes through std::error_code, and can store the
 * result as the last error.
 */
#include "platform/LastError.h"

#include "core/error/SystemError.h"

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

/*
 * Fills this thread's Err and throws the empty TRaisedErr, so the context must be complete before
 * the throw.
 */
#include "core/error/Protocol.h"

void Raise(std::string_view function, const std::string& description, const std::string& parameter1,
           const std::string& parameter2, int32_t systemErrorCode, std::source_location at)
{
    Err.Set(at.file_name(), std::string(function), static_cast<int32_t>(at.line()), description, parameter1,
            parameter2, systemErrorCode);
    throw TRaisedErr{};
}

void RaiseAgain(const TErr& failure)
{
    Err = failure;
    // The copied context may have had its flag cleared by ReportAtTop, but a failure on its way up
    // carries it.
    Err.Flag = true;
    throw TRaisedErr{};
}

void ErrProtocol::StampTrap(std::string_view function, const std::source_location& at)
{
    Err.SetTrap(at.file_name(), std::string(function), static_cast<int32_t>(at.line()));
}

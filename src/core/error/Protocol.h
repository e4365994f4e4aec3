#pragma once
// The error protocol's endings, one helper each, so that a function states its context name
// and its ending in one line:
//
//   void TStoredTextList::Load() {
//       PassUp("TStoredTextList::Load", [&] { ... });
//   }
//
// Each helper clears Err.Flag on entry, runs the work in the guarded block (TRaisedErr first,
// then std::exception as the platform exception, then anything else as "Unknown error."),
// stamps the trap part with its caller's file and line when the work failed, and then ends:
//   PassUp              throws TRaisedErr again (returns the work's result otherwise);
//   ReportAtTop         clears the flag and shows the report; returns false on failure;
//   ReportAndContinue   the same, for one step inside a longer operation;
//   IgnoreFailures      clears the flag; returns false on failure.

#include "core/error/Err.h"

#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// Raises a failure at its origin: fills the raise part and throws TRaisedErr.
[[noreturn]] void Raise(std::string_view function, const std::string& description,
                        const std::string& parameter1 = {}, const std::string& parameter2 = {},
                        int32_t systemErrorCode = 0,
                        std::source_location at = std::source_location::current());

// Raises on this thread a failure that another thread's context caught, with its origin: the
// callers on the way stamp their traps as for any failure.
[[noreturn]] void RaiseAgain(const TErr& failure);

namespace ErrProtocol {
template <class Work>
void RunGuarded(Work&& work)
{
    Err.Flag = false;
    try {
        std::forward<Work>(work)();
    } catch (const TRaisedErr&) {
        Err.Flag = true;
    } catch (const std::exception& exception) {
        Err.SetFromException(exception.what(), ExceptionClassName(exception));
    } catch (...) {
        Err.SetFromException("Unknown error.");
    }
}

void StampTrap(std::string_view function, const std::source_location& at);
}  // namespace ErrProtocol

template <class Work>
std::invoke_result_t<Work&> PassUp(std::string_view function, Work&& work,
                                   std::source_location at = std::source_location::current())
{
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
        ErrProtocol::RunGuarded(work);
        if (Err.Flag) {
            ErrProtocol::StampTrap(function, at);
            throw TRaisedErr{};
        }
    } else {
        std::optional<Result> result;
        ErrProtocol::RunGuarded([&] { result.emplace(work()); });
        if (Err.Flag) {
            ErrProtocol::StampTrap(function, at);
            throw TRaisedErr{};
        }
        return std::move(*result);
    }
}

template <class Work>
bool ReportAtTop(std::string_view function, const std::string& description, Work&& work,
                 std::source_location at = std::source_location::current())
{
    ErrProtocol::RunGuarded(work);
    if (!Err.Flag)
        return true;
    ErrProtocol::StampTrap(function, at);
    Err.Flag = false;
    Err.Show(description);
    return false;
}

template <class Work>
bool ReportAndContinue(std::string_view function, const std::string& description, Work&& work,
                       std::source_location at = std::source_location::current())
{
    return ReportAtTop(function, description, std::forward<Work>(work), at);
}

template <class Work>
bool IgnoreFailures(std::string_view function, Work&& work,
                    std::source_location at = std::source_location::current())
{
    ErrProtocol::RunGuarded(work);
    const bool failed = Err.Flag;
    if (failed)
        ErrProtocol::StampTrap(function, at);
    Err.Flag = false;
    return !failed;
}

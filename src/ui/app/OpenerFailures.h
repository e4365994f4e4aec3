#pragma once
// Reports of a desktop opener that was started without waiting and failed later: the failure
// arrives on a thread of the opener's own and is carried to the window's thread, where it is
// reported through the error protocol as if it had been raised when the command ran. Make the
// handlers on the window's thread; a failure that arrives after the application object is gone
// is dropped.

#include <cstdint>
#include <functional>
#include <string>

using TOpenerFailureHandler = std::function<void(int32_t code)>;

// As ReportAtTop(context, description) reports "Failed to run file." for file.
TOpenerFailureHandler ReportOpenerFailure(std::string context, std::string description, std::string file);
// As the application object reports a failure that escaped an event handler.
TOpenerFailureHandler ReportOpenerFailureAsEscaped(std::string file);

#pragma once
// Appending to a log file that is kept small: the error log's one write.

#include <cstdint>
#include <string>
#include <string_view>

// Appends the bytes whole to the file at path (UTF-8), which is made when missing and emptied
// first when it holds more than emptyAbove bytes. True when written; on failure the thread's
// last-error value says why. Linux: made with mode 0644, closed on exec; Windows: through the
// wide calls, shared for reading while it is written.
bool AppendToLogFile(const std::string& path, std::string_view bytes, std::uintmax_t emptyAbove);

#pragma once
// The error log "Errors.log": plain 8-bit text with CRLF line breaks and no header, one entry
// appended per press of the error dialog's "&Log". It never grows much beyond 10000 bytes:
// a larger log is emptied before the next entry is written.

#include <cstdint>
#include <string>

inline constexpr const char* ErrorLogFileName = "Errors.log";
inline constexpr std::uintmax_t ErrorLogSizeLimit = 10000;

struct TErrorLogEntry {
    std::string TimeText;     // the local date and time as the log stamps it
    std::string ProgramPath;  // the running executable
    int32_t RecursionCount = 0;
    std::string Text;         // written unchanged
};

// The entry as it stands in the file, starting with the empty line that parts entries.
std::string FormatErrorLogEntry(const TErrorLogEntry& entry);

// Appends one formatted entry to "Errors.log" in the directory, creating the file when it is
// missing and emptying it first when it holds more than ErrorLogSizeLimit bytes. True when
// written; on failure the thread's last-error value tells why, and nothing is reported.
bool AppendErrorLogEntry(const std::string& directory, const std::string& formattedEntry);

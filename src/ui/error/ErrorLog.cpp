/*
 * Lays out an error's details as a block between rows of stars and, in a separate call, appends
 * such finished text to the log in a given directory.
 */
#include "ui/error/ErrorLog.h"

#include "core/path/PathText.h"
#include "platform/LogFile.h"

std::string FormatErrorLogEntry(const TErrorLogEntry& entry)
{
    const std::string crlf = "\r\n";
    const std::string stars = "**********";
    std::string text;
    text += crlf;
    text += stars + crlf;
    text += "LOGGED ERROR:" + crlf;
    text += "* Time: " + entry.TimeText + crlf;
    text += "* Program: " + entry.ProgramPath + crlf;
    text += "* Recursive attempts: " + std::to_string(entry.RecursionCount) + crlf;
    text += crlf;
    text += entry.Text;
    text += crlf;
    text += stars + crlf;
    return text;
}

bool AppendErrorLogEntry(const std::string& directory, const std::string& formattedEntry)
{
    try {
        return AppendToLogFile(IncludeBackslash(directory) + ErrorLogFileName, formattedEntry, ErrorLogSizeLimit);
    } catch (...) {
        // Anything thrown while the path is joined or the entry appended also ends as false, so a
        // caller has one result to check.
        return false;
    }
}

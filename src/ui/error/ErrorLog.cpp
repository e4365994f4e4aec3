/*
 * Lays out a log entry as text and, outside Windows, appends such text to the log file. The
 * formatter touches no file, and the appender writes the bytes it is given. The appender opens the
 * file, checks its size, moves to the end and writes, in that order; a failed step stores errno as
 * the last-error value and ends the call with false.
 */
#include "ui/error/ErrorLog.h"

#include "core/error/SystemError.h"
#include "core/path/PathText.h"
#include "platform/LastError.h"

#ifndef _WIN32
// Windows: ErrorLogWindows.cpp.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#ifndef _WIN32
namespace {
// Closes the log on every way out.
class TLogFile {
public:
    explicit TLogFile(const std::string& path)
        : Descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644))
    {
    }
    ~TLogFile()
    {
        if (Descriptor >= 0)
            ::close(Descriptor);
    }
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    int Descriptor;
};

// Must run straight after the failed call, before anything else changes errno. In a return
// statement it also runs before the log's destructor, so close() cannot replace the reason.
bool Failed()
{
    SetLastErrorFromErrno();
    return false;
}
}  // namespace

bool AppendErrorLogEntry(const std::string& directory, const std::string& formattedEntry)
{
    try {
        SetLastError(SystemCode::Success);
        TLogFile log(IncludeBackslash(directory) + ErrorLogFileName);
        if (log.Descriptor < 0)
            return Failed();

        struct stat status {};
        if (::fstat(log.Descriptor, &status) != 0)
            return Failed();
        // A log of exactly 10000 bytes is kept, one of 10001 is emptied. The new entry does not
        // count: 9990 bytes plus an entry of 300 leaves 10290 until the next call.
        if (static_cast<std::uintmax_t>(status.st_size) > ErrorLogSizeLimit && ::ftruncate(log.Descriptor, 0) != 0)
            return Failed();
        // The file opens at position 0 without O_APPEND, so without this move the entry would
        // overwrite the oldest text.
        if (::lseek(log.Descriptor, 0, SEEK_END) < 0)
            return Failed();

        // One entry, written whole: a short write goes on with the rest.
        const char* data = formattedEntry.data();
        std::size_t left = formattedEntry.size();
        while (left > 0) {
            const ssize_t written = ::write(log.Descriptor, data, left);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return Failed();
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        return !IsSystemError();
    } catch (...) {
        return false;
    }
}
#endif

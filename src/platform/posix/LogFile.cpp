/*
 * Appends bytes to a log file and empties the file first when it has outgrown the caller's limit.
 * One call opens, measures, perhaps truncates, seeks to the end and writes, while a small owner
 * object closes the descriptor. Each failing step passes errno to the program's last error and
 * ends the call with false.
 */
#include "platform/LogFile.h"

#include "core/error/SystemError.h"
#include "platform/LastError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Closes the log on every way out.
class TLogFile {
public:
    explicit TLogFile(const std::string& path) : Descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) {}
    ~TLogFile()
    {
        if (Descriptor >= 0)
            ::close(Descriptor);
    }
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    int Descriptor;
};

// Call it straight after the failing call, while errno is still that call's. The log's destructor
// runs only after the result is made, so its close cannot disturb the code.
bool Failed()
{
    SetLastErrorFromErrno();
    return false;
}
}  // namespace

bool AppendToLogFile(const std::string& path, std::string_view bytes, std::uintmax_t emptyAbove)
{
    SetLastError(SystemCode::Success);
    TLogFile log(path);
    if (log.Descriptor < 0)
        return Failed();

    struct stat status {};
    if (::fstat(log.Descriptor, &status) != 0)
        return Failed();
    // With emptyAbove 1000, a log of 1000 bytes is kept and one of 1001 is emptied before the new
    // bytes go in.
    if (static_cast<std::uintmax_t>(status.st_size) > emptyAbove && ::ftruncate(log.Descriptor, 0) != 0)
        return Failed();
    if (::lseek(log.Descriptor, 0, SEEK_END) < 0)
        return Failed();

    // Written whole: a short write goes on with the rest.
    const char* data = bytes.data();
    std::size_t left = bytes.size();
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
}

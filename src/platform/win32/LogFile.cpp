// Sees windows.h, so the game's last-error value is set through LastError.h (core's
// SystemError.h names GetLastError and SetLastError too).
#include "platform/LogFile.h"

#include "platform/LastError.h"
#include "platform/win32/WideText.h"

#include <windows.h>

namespace {
// Closes the log on every way out.
class TLogFile {
public:
    explicit TLogFile(const std::wstring& path)
        : Handle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~TLogFile()
    {
        if (Handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(Handle);
    }
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    HANDLE Handle;
};

bool Failed()
{
    SetLastErrorFromSystem();
    return false;
}
}  // namespace

bool AppendToLogFile(const std::string& path, std::string_view bytes, std::uintmax_t emptyAbove)
{
    ClearLastErrors();
    std::wstring widePath;
    if (path.empty() || !WideFromUtf8(path, widePath)) {
        ::SetLastError(ERROR_INVALID_NAME);
        return Failed();
    }
    TLogFile log(FileCallPath(path));
    if (log.Handle == INVALID_HANDLE_VALUE)
        return Failed();

    // Just opened, the file position is 0: setting the end there empties the file.
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(log.Handle, &size))
        return Failed();
    if (static_cast<std::uintmax_t>(size.QuadPart) > emptyAbove && !::SetEndOfFile(log.Handle))
        return Failed();
    const LARGE_INTEGER none{};
    if (!::SetFilePointerEx(log.Handle, none, nullptr, FILE_END))
        return Failed();

    // Written whole: a short write goes on with the rest.
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!::WriteFile(log.Handle, data, chunk, &written, nullptr))
            return Failed();
        data += written;
        left -= written;
    }
    return true;
}

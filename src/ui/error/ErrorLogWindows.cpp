// The error log's file on Windows, through the wide calls, so that a program folder of any
// name works. It sees windows.h, so the game's last-error value is set through the platform
// layer (core/error/SystemError.h names GetLastError and SetLastError too).
#ifdef _WIN32
#include "ui/error/ErrorLog.h"

#include "core/path/PathText.h"
#include "platform/LastError.h"

#include <windows.h>

namespace {
// The game's texts are UTF-8; an empty result for text that is not.
std::wstring WidePath(const std::string& path)
{
    if (path.empty())
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                                           nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), wide.data(), size);
    return wide;
}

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

bool AppendErrorLogEntry(const std::string& directory, const std::string& formattedEntry)
{
    try {
        ClearLastErrors();
        const std::wstring path = WidePath(IncludeBackslash(directory) + ErrorLogFileName);
        if (path.empty()) {
            ::SetLastError(ERROR_INVALID_NAME);
            return Failed();
        }
        TLogFile log(path);
        if (log.Handle == INVALID_HANDLE_VALUE)
            return Failed();

        // Just opened, the file position is 0: setting the end there empties the file.
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(log.Handle, &size))
            return Failed();
        if (static_cast<std::uintmax_t>(size.QuadPart) > ErrorLogSizeLimit && !::SetEndOfFile(log.Handle))
            return Failed();
        const LARGE_INTEGER none{};
        if (!::SetFilePointerEx(log.Handle, none, nullptr, FILE_END))
            return Failed();

        // One entry, written whole: a short write goes on with the rest.
        const char* data = formattedEntry.data();
        std::size_t left = formattedEntry.size();
        while (left > 0) {
            const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
            DWORD written = 0;
            if (!::WriteFile(log.Handle, data, chunk, &written, nullptr))
                return Failed();
            data += written;
            left -= written;
        }
        return true;
    } catch (...) {
        return false;
    }
}
#endif

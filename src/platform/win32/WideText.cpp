/*
 * Converts between UTF-8 and UTF-16 and prepares paths for file calls. Each conversion calls the
 * system twice, to measure and then to fill. Towards UTF-16 invalid input fails, while towards
 * UTF-8 an unpaired surrogate becomes a replacement character.
 */
#include "platform/win32/WideText.h"

#include <windows.h>

bool WideFromUtf8(const std::string& text, std::wstring& wide)
{
    wide.clear();
    // The system call rejects a length of zero, so an empty text is settled here as a success.
    if (text.empty())
        return true;
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0)
        return false;
    wide.resize(static_cast<size_t>(length));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length) == length;
}

std::wstring Wide(const std::string& text)
{
    std::wstring wide;
    WideFromUtf8(text, wide);
    return wide;
}

std::string Utf8(const wchar_t* text, size_t length)
{
    if (length == 0)
        return {};
    const int size = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string result(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, size, result.data(), bytes, nullptr, nullptr);
    return result;
}

std::string Utf8(const std::wstring& text)
{
    return Utf8(text.data(), text.size());
}

std::wstring FileCallPath(const std::string& path)
{
    std::wstring wide = Wide(path);
    // CreateDirectoryW has the smallest limit of the plain calls: MAX_PATH less an 8.3 name.
    constexpr size_t PlainLimit = MAX_PATH - 12;
    // The limit is 260 - 12 = 248 characters. A path already in extended form must not be prefixed
    // again.
    if (wide.size() < PlainLimit || wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return wide;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    // The first length counts the terminator and this one does not, so a value that is not smaller
    // means the absolute path grew between the calls.
    if (written == 0 || written >= length)
        return wide;
    full.resize(written);
    // A share drops its two leading backslashes: "\\server\share" becomes "\\?\UNC\server\share".
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

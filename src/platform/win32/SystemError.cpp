/*
 * Wraps the thread's Windows error value and turns codes into message text. SystemMessageText
 * restores that value before returning, so a message can be looked up while an error is still
 * being handled.
 */
#include "platform/win32/SystemError.h"

#include "platform/win32/WideText.h"

#include <windows.h>

uint32_t SystemLastError()
{
    return GetLastError();
}

void SetSystemLastError(uint32_t code)
{
    SetLastError(code);
}

std::string SystemMessageText(int32_t code)
{
    const DWORD saved = GetLastError();
    // The system allocates the text and stores its address here, hence the cast below and the
    // LocalFree.
    wchar_t* buffer = nullptr;
    // A COM result (negative) is looked up as the unsigned HRESULT it is.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, static_cast<DWORD>(code), 0,
                                        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0 && buffer)
        text = Utf8(buffer, length);
    if (buffer)
        LocalFree(buffer);
    SetLastError(saved);
    return text;
}

/*
 * Gives the temporary folder without a trailing backslash, or a fixed path when the lookup fails.
 */
#include "platform/TempFolder.h"

#include "platform/win32/WideText.h"

#include <windows.h>

std::string GetTempFolder()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH)
        return "C:\\Windows\\Temp";
    // Stops at three characters so that "C:\" keeps its backslash.
    while (length > 3 && buffer[length - 1] == L'\\')
        --length;
    return Utf8(buffer, length);
}

#include "platform/win32/InstallScope.h"

#include <windows.h>

bool MayInstallForAllUsers()
{
    return MayWriteUninstallEntriesBelow(HKEY_LOCAL_MACHINE);
}

bool MayWriteUninstallEntriesBelow(void* root)
{
    const DWORD saved = GetLastError();
    HKEY key = nullptr;
    // Opening for the rights an entry needs asks exactly the question; nothing is created.
    const LONG result = RegOpenKeyExW(static_cast<HKEY>(root), L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                                      KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &key);
    if (result == ERROR_SUCCESS)
        RegCloseKey(key);
    SetLastError(saved);
    return result == ERROR_SUCCESS;
}

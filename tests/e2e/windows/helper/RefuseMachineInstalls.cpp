// Makes the machine's uninstall key of a Wine prefix readable only, as an account without
// administrator rights finds it, for the end-to-end test of an install for one user.
#include <cstdio>
#include <windows.h>
#include <sddl.h>

int main()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0, WRITE_DAC, &key)
        != ERROR_SUCCESS) {
        std::fputs("cannot open the uninstall key\n", stderr);
        return 1;
    }
    PSECURITY_DESCRIPTOR readOnly = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1, &readOnly, nullptr))
        return 1;
    const LONG result = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, readOnly);
    LocalFree(readOnly);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? 0 : 1;
}

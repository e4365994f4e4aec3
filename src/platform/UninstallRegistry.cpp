#include "platform/UninstallRegistry.h"

#include "core/error/Protocol.h"
#include "platform/Registry.h"

std::string GetUninstallKey(const std::string& keyName)
{
    return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + keyName;
}

void SetUninstallRegistry(const std::string& keyName, const std::string& displayName,
                          const std::string& uninstallString)
{
    IgnoreFailures("SetUninstallRegistry", [&] {
        TRegistry registry("HKEY_LOCAL_MACHINE");
        registry.WriteString(GetUninstallKey(keyName), "DisplayName", displayName);
        registry.WriteString(GetUninstallKey(keyName), "UninstallString", uninstallString);
    });
}

void DeleteUninstallerRegistry(const std::string& keyName)
{
    IgnoreFailures("DeleteUninstallerRegistry", [&] {
        TRegistry registry("HKEY_LOCAL_MACHINE");
        registry.DeleteKey(GetUninstallKey(keyName));
    });
}

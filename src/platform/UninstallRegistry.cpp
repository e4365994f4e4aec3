/*
 * Writes and deletes the registry entry that lists an installation for uninstalling. Both writers
 * take the root from UninstallRootKey and the key from GetUninstallKey, so name and details meet
 * in one entry, while deletion goes through both roots.
 */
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
        TRegistry registry(UninstallRootKey());
        // Both writes share one guarded block: when the first raises, the second is skipped.
        registry.WriteString(GetUninstallKey(keyName), "DisplayName", displayName);
        registry.WriteString(GetUninstallKey(keyName), "UninstallString", uninstallString);
    });
}

void SetUninstallDetails(const std::string& keyName, const TUninstallDetails& details)
{
    IgnoreFailures("SetUninstallRegistry", [&] {
        TRegistry registry(UninstallRootKey());
        const std::string key = GetUninstallKey(keyName);
        const struct {
            const char* name;
            const std::string& value;
        } texts[] = {
            {"DisplayIcon", details.DisplayIcon},
            {"DisplayVersion", details.DisplayVersion},
            {"Publisher", details.Publisher},
            {"InstallLocation", details.InstallLocation},
        };
        // An empty text is not written, so a value already in the entry keeps its old text.
        for (const auto& text : texts)
            if (!text.value.empty())
                registry.WriteString(key, text.name, text.value);
        registry.WriteInteger(key, "NoModify", 1);
        registry.WriteInteger(key, "NoRepair", 1);
    });
}

void DeleteUninstallerRegistry(const std::string& keyName)
{
    // An entry of either kind of installation goes; neither needs the other.
    for (const char* root : {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"})
        IgnoreFailures("DeleteUninstallerRegistry", [&] {
            // The guard sits inside the loop, so a failure below the first root still lets the
            // second be tried.
            TRegistry registry(root);
            registry.DeleteKey(GetUninstallKey(keyName));
        });
}

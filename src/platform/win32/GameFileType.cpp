#include "platform/GameFileType.h"

#include "core/error/Protocol.h"
#include "platform/Registry.h"
#include "platform/UninstallRegistry.h"

#include <windows.h>
#include <shlobj.h>

namespace {
const std::string Classes = "Software\\Classes\\";
const std::string Extension = ".mvg";
const std::string TypeName = "Mosavel.Game";

// The shell keeps what it knows of file types until it is told.
void TellTheShell()
{
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}
}  // namespace

void SetGameFileType(const std::string& program)
{
    IgnoreFailures("SetGameFileType", [&] {
        TRegistry registry(UninstallRootKey());
        const std::string type = Classes + TypeName;
        // The empty name is the key's default value.
        registry.WriteString(type, "", "Mosavel game");
        registry.WriteString(type + "\\DefaultIcon", "", "\"" + program + "\",0");
        registry.WriteString(type + "\\shell\\open\\command", "", "\"" + program + "\" \"%1\"");
        registry.WriteString(Classes + Extension, "", TypeName);
    });
    TellTheShell();
}

void DeleteGameFileType()
{
    for (const char* root : {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"})
        IgnoreFailures("DeleteGameFileType", [&] {
            TRegistry registry(root);
            // An extension that another program has taken since stays that program's.
            if (registry.ReadString(Classes + Extension, "") == TypeName)
                registry.DeleteKey(Classes + Extension);
            registry.DeleteKey(Classes + TypeName);
        });
    TellTheShell();
}

#pragma once
// The uninstall entry of an installation: the key
// "Software\Microsoft\Windows\CurrentVersion\Uninstall\" + key name below
// HKEY_LOCAL_MACHINE, with the values "DisplayName" and "UninstallString". Both operations
// ignore their failures (contexts "SetUninstallRegistry", "DeleteUninstallerRegistry").
//
// An account that may not write below HKEY_LOCAL_MACHINE installs for itself alone: its
// entry goes below HKEY_CURRENT_USER (UninstallRootKey), where the system's list of
// programs finds it as well; otherwise the installation would have no entry, and nobody
// would say so.

#include <string>

std::string GetUninstallKey(const std::string& keyName);
// "HKEY_LOCAL_MACHINE" when this account may write its uninstall entries there, else
// "HKEY_CURRENT_USER".
std::string UninstallRootKey();
void SetUninstallRegistry(const std::string& keyName, const std::string& displayName,
                          const std::string& uninstallString);

// What the system's list of programs shows beside the name: the program's icon, version,
// publisher and folder; "NoModify" and "NoRepair" say that the entry can only uninstall.
struct TUninstallDetails {
    std::string DisplayIcon;      // the program file (its first icon)
    std::string DisplayVersion;
    std::string Publisher;
    std::string InstallLocation;  // the installation directory
};
// Adds them to the entry of SetUninstallRegistry, below the same root key; ignores its
// failures like it (context "SetUninstallRegistry").
void SetUninstallDetails(const std::string& keyName, const TUninstallDetails& details);
// Deletes the entry below both root keys.
void DeleteUninstallerRegistry(const std::string& keyName);

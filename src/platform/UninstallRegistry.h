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
// Deletes the entry below both root keys.
void DeleteUninstallerRegistry(const std::string& keyName);

#pragma once
// The uninstall entry of an installation: the key
// "Software\Microsoft\Windows\CurrentVersion\Uninstall\" + key name below
// HKEY_LOCAL_MACHINE, with the values "DisplayName" and "UninstallString". Both operations
// ignore their failures (contexts "SetUninstallRegistry", "DeleteUninstallerRegistry").

#include <string>

std::string GetUninstallKey(const std::string& keyName);
void SetUninstallRegistry(const std::string& keyName, const std::string& displayName,
                          const std::string& uninstallString);
void DeleteUninstallerRegistry(const std::string& keyName);

/*
 * Reads, writes and deletes registry data under one root, whose name is kept in RootKey and turned
 * into a handle on each call. Writing and deleting raise on failure through RaiseRegistryFailure,
 * while ReadString and KeyExists answer with an empty text or false. A write goes through
 * RootOrRaise, CreateKeyForValues and SetValue in that order, and its TOpenKey closes the key even
 * when a later step raises.
 */
#include "platform/Registry.h"

#include "platform/UninstallRegistry.h"

#include "core/error/Protocol.h"
#include "platform/LastError.h"
#include "platform/win32/InstallScope.h"
#include "platform/win32/WideText.h"

#include <windows.h>

namespace {
// The match is exact and case-sensitive, so a short form such as "HKLM" gives nullptr. These are
// predefined handles that need no closing.
HKEY RootKeyHandle(const std::string& rootKey)
{
    static const struct {
        const char* name;
        HKEY key;
    } roots[] = {
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {"HKEY_USERS", HKEY_USERS},
    };
    for (const auto& root : roots)
        if (rootKey == root.name)
            return root.key;
    return nullptr;
}

// Registry calls return their error code instead of setting the thread's last error, so the code
// is stored there first for SetLastErrorFromSystem.
[[noreturn]] void RaiseRegistryFailure(const char* function, const char* description, const std::string& key,
                                       const std::string& name, LONG result)
{
    SetLastError(static_cast<DWORD>(result));
    Raise(function, description, key, name, SetLastErrorFromSystem());
}

// The root's handle, or a raise for a root the registry does not have.
HKEY RootOrRaise(const char* function, const std::string& rootKey, const std::string& key)
{
    HKEY root = RootKeyHandle(rootKey);
    if (!root)
        RaiseRegistryFailure(function, "Invalid registry name.", key, rootKey, ERROR_INVALID_NAME);
    return root;
}

// Raises where Wide would give an empty text: an empty value name would address the key's default
// value instead.
std::wstring WideOrRaise(const char* function, const std::string& text, const std::string& key)
{
    std::wstring wide;
    if (!WideFromUtf8(text, wide))
        RaiseRegistryFailure(function, "Invalid registry name.", key, text, ERROR_NO_UNICODE_TRANSLATION);
    return wide;
}

// One open key, closed on every way out.
struct TOpenKey {
    // Null until an open or create call fills it. A copy would close the same handle twice, so
    // pass it by reference.
    HKEY Key = nullptr;
    ~TOpenKey()
    {
        if (Key)
            RegCloseKey(Key);
    }
};

// Opens the key for writing values, creating it (and the keys above it) when missing.
void CreateKeyForValues(const char* function, HKEY root, const std::string& key, TOpenKey& open)
{
    // An empty key would open the root itself and put the value there.
    if (key.empty())
        RaiseRegistryFailure(function, "Invalid registry name.", key, {}, ERROR_INVALID_NAME);
    const std::wstring wideKey = WideOrRaise(function, key, key);
    // The handle is asked for setting values only; reading through it would be refused.
    const LONG result = RegCreateKeyExW(root, wideKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                        nullptr, &open.Key, nullptr);
    if (result != ERROR_SUCCESS)
        RaiseRegistryFailure(function, "Failed to open registry key.", key, {}, result);
}

void SetValue(const char* function, HKEY key, const std::string& keyName, const std::string& name, DWORD type,
              const BYTE* data, DWORD size)
{
    // An empty name is valid here and writes the key's default value.
    const std::wstring wideName = WideOrRaise(function, name, keyName);
    const LONG result = RegSetValueExW(key, wideName.c_str(), 0, type, data, size);
    if (result != ERROR_SUCCESS)
        RaiseRegistryFailure(function, "Failed to write registry value.", keyName, name, result);
}
}  // namespace

TRegistry::TRegistry(std::string rootKey) : RootKey(std::move(rootKey)) {}

void TRegistry::WriteString(const std::string& key, const std::string& name, const std::string& value)
{
    HKEY root = RootOrRaise("TRegistry::WriteString", RootKey, key);
    TOpenKey open;
    CreateKeyForValues("TRegistry::WriteString", root, key, open);
    // Converted after the key is opened, so a value that is not UTF-8 raises with the key already
    // created. "abc" is stored as 8 bytes, from four characters of two bytes.
    const std::wstring wideValue = WideOrRaise("TRegistry::WriteString", value, key);
    // The stored size counts the terminator.
    SetValue("TRegistry::WriteString", open.Key, key, name, REG_SZ, reinterpret_cast<const BYTE*>(wideValue.c_str()),
             static_cast<DWORD>((wideValue.size() + 1) * sizeof(wchar_t)));
}

void TRegistry::WriteInteger(const std::string& key, const std::string& name, uint32_t value)
{
    HKEY root = RootOrRaise("TRegistry::WriteInteger", RootKey, key);
    TOpenKey open;
    CreateKeyForValues("TRegistry::WriteInteger", root, key, open);
    const DWORD data = value;
    SetValue("TRegistry::WriteInteger", open.Key, key, name, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
             sizeof data);
}

// A missing value, another type or a name that is not UTF-8 gives the same empty result as a
// stored empty text. Expandable strings come back unexpanded, with "%NAME%" parts still in them.
std::string TRegistry::ReadString(const std::string& key, const std::string& name) const
{
    HKEY root = RootKeyHandle(RootKey);
    std::wstring wideKey;
    std::wstring wideName;
    if (!root || !WideFromUtf8(key, wideKey) || !WideFromUtf8(name, wideName))
        return {};
    // Each try asks for the size and then for the data; a value that keeps growing gives an empty
    // text after three.
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD size = 0;
        if (RegGetValueW(root, wideKey.c_str(), wideName.c_str(), RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                         nullptr, nullptr, &size)
            != ERROR_SUCCESS)
            return {};
        // The size is in bytes: a reported 8 gives 8 / 2 + 1 = 5 characters, one of them spare.
        std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        const LONG result = RegGetValueW(root, wideKey.c_str(), wideName.c_str(),
                                         RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, buffer.data(),
                                         &size);
        if (result == ERROR_MORE_DATA)
            continue;  // the value grew between the two calls
        if (result != ERROR_SUCCESS)
            return {};
        // Cuts at the first terminator, which drops the spare characters and whatever follows an
        // embedded null.
        buffer.resize(wcsnlen(buffer.c_str(), buffer.size()));
        return Utf8(buffer);
    }
    return {};
}

// Tests by opening for reading, so a key that exists but may not be read counts as missing.
bool TRegistry::KeyExists(const std::string& key) const
{
    HKEY root = RootKeyHandle(RootKey);
    std::wstring wideKey;
    if (!root || key.empty() || !WideFromUtf8(key, wideKey))
        return false;
    TOpenKey open;
    return RegOpenKeyExW(root, wideKey.c_str(), 0, KEY_READ, &open.Key) == ERROR_SUCCESS;
}

// Removes the key with its values and subkeys. False means that there was no such key; other
// failures raise.
bool TRegistry::DeleteKey(const std::string& key)
{
    HKEY root = RootOrRaise("TRegistry::DeleteKey", RootKey, key);
    // An empty key would be the root's whole content.
    if (key.empty())
        RaiseRegistryFailure("TRegistry::DeleteKey", "Invalid registry name.", key, {}, ERROR_INVALID_NAME);
    const std::wstring wideKey = WideOrRaise("TRegistry::DeleteKey", key, key);
    const LONG result = RegDeleteTreeW(root, wideKey.c_str());
    if (result == ERROR_FILE_NOT_FOUND)
        return false;
    if (result != ERROR_SUCCESS)
        RaiseRegistryFailure("TRegistry::DeleteKey", "Failed to delete registry key.", key, {}, result);
    // Some systems leave the emptied key itself; it goes too.
    RegDeleteKeyW(root, wideKey.c_str());
    // The result of the last call is ignored, because it fails harmlessly where RegDeleteTreeW has
    // already taken the key.
    return true;
}

// Follows the same test as the program files folder in GetSystemDirectoryPath.
std::string UninstallRootKey()
{
    return MayInstallForAllUsers() ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

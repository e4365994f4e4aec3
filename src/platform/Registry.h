#pragma once
// The registry: keys below a root key ("HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"), each with
// named values; key and value names are matched without regard to case. On Windows the
// system's registry itself (the wide calls). On Linux a stand-in: one ini-format file per
// root key under $XDG_DATA_HOME (else ~/.local/share), "Mosavel/Registry/<root key>.ini", a
// key a section, a value a line "Name=Text", every change rewriting the file whole.
// Failures raise (context "TRegistry::...").

#include <cstdint>
#include <string>

class TRegistry {
public:
    explicit TRegistry(std::string rootKey = "HKEY_LOCAL_MACHINE");

#ifndef _WIN32
    // The file that holds the root key.
    std::string FilePath() const;
#endif
    // Writes a string value, creating the key when it is missing.
    void WriteString(const std::string& key, const std::string& name, const std::string& value);
    // Writes a 32-bit number (a DWORD value; its decimal text in the stand-in).
    void WriteInteger(const std::string& key, const std::string& name, uint32_t value);
    // The string value, or an empty text when key or value are missing.
    std::string ReadString(const std::string& key, const std::string& name) const;
    bool KeyExists(const std::string& key) const;
    // Deletes the key with its values and the keys below it; false when there was none.
    bool DeleteKey(const std::string& key);

private:
    std::string RootKey;
};

#ifndef _WIN32
// The registry file's folder: $XDG_DATA_HOME/Mosavel/Registry (or its ~/.local/share form).
std::string GetRegistryFolder();
#endif

#pragma once
// The registry stand-in: one ini-format file per root key under $XDG_DATA_HOME (else
// ~/.local/share), "Mosavel/Registry/<root key>.ini". A key is a section, a value a line
// "Name=Text"; key and value names are matched without regard to case, as in the registry.
// Every change rewrites the file whole. Failures raise (context "TRegistry::...").

#include <string>

class TRegistry {
public:
    explicit TRegistry(std::string rootKey = "HKEY_LOCAL_MACHINE");

    // The file that holds the root key.
    std::string FilePath() const;
    // Writes a string value, creating the key when it is missing.
    void WriteString(const std::string& key, const std::string& name, const std::string& value);
    // The string value, or an empty text when key or value are missing.
    std::string ReadString(const std::string& key, const std::string& name) const;
    bool KeyExists(const std::string& key) const;
    // Deletes the key with its values; false when there was none.
    bool DeleteKey(const std::string& key);

private:
    std::string RootKey;
};

// The registry file's folder: $XDG_DATA_HOME/Mosavel/Registry (or its ~/.local/share form).
std::string GetRegistryFolder();

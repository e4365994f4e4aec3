/*
 * Keeps registry keys and values in one text file per root key, below the user's data folder. Each
 * read, write or delete loads the whole file into a list of keys with their values; a change is
 * made in that list and the whole file is then written anew. Nothing is cached between calls, so a
 * later call sees what an earlier one saved. Keys and value names are compared through
 * CompareText, and the first match counts.
 */
#include "platform/Registry.h"

#include "core/error/Protocol.h"
#include "core/error/SystemError.h"
#include "core/text/CaseFold.h"
#include "platform/AtomicFile.h"
#include "platform/LastError.h"
#include "platform/UninstallRegistry.h"
#include "platform/posix/HomeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
struct TValue {
    std::string Name;
    std::string Text;
};

struct TKey {
    std::string Name;
    std::vector<TValue> Values;
};

bool SameName(const std::string& a, const std::string& b)
{
    return CompareText(a, b) == 0;
}

// Values keep their line breaks and backslashes through the one-line form.
std::string EscapeText(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    return escaped;
}

// Reverses EscapeText in one pass from the left, so a doubled backslash is used up before the
// letter after it is looked at: C:\new is stored as C:\\new and comes back with its n, not a line
// break. An unknown escape yields the character after the backslash, and a lone backslash at the
// end stays.
std::string UnescapeText(const std::string& text)
{
    std::string plain;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const char next = text[++i];
        plain += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return plain;
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// The file's content in memory. Changes to Keys reach the disk only through Save, and the order of
// keys and values is kept.
class TRegistryFile {
public:
    explicit TRegistryFile(std::string path) : Path(std::move(path))
    {
        std::ifstream file(Path, std::ios::binary);
        // A file that cannot be opened reads as one without keys. Reading from an empty path, when
        // no home is known, therefore finds nothing instead of failing.
        if (!file)
            return;
        const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string::size_type start = 0;
        while (start < content.size()) {
            auto end = content.find('\n', start);
            if (end == std::string::npos)
                end = content.size();
            std::string line = content.substr(start, end - start);
            start = end + 1;
            // Accepts files with CR LF line ends. No value loses a character by it, since
            // EscapeText writes a carriage return as a backslash and r.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
                Keys.push_back({line.substr(1, line.size() - 2), {}});
                continue;
            }
            const auto equals = line.find('=');
            // Lines before the first key and lines without an equals sign, such as the blank one
            // after each key, are passed over and so are not written back by the next Save.
            if (Keys.empty() || equals == std::string::npos)
                continue;
            // Split at the first equals sign: a=b=c is the value a with the text b=c. The text may
            // hold more of them, the name none.
            Keys.back().Values.push_back({line.substr(0, equals), UnescapeText(line.substr(equals + 1))});
        }
    }

    TKey* Find(const std::string& name)
    {
        for (auto& key : Keys)
            if (SameName(key.Name, name))
                return &key;
        return nullptr;
    }

    // The reference points into Keys, so it holds only until a key is added or removed.
    TKey& FindOrAdd(const std::string& name)
    {
        if (TKey* key = Find(name))
            return *key;
        Keys.push_back({name, {}});
        return Keys.back();
    }

    bool Remove(const std::string& name)
    {
        for (auto it = Keys.begin(); it != Keys.end(); ++it)
            if (SameName(it->Name, name)) {
                Keys.erase(it);
                return true;
            }
        return false;
    }

    // Makes the folder first, as the first write may come before it exists. A failure is set as
    // the last error and also raised under the calling method's name.
    void Save(const char* function)
    {
        std::string content;
        for (const auto& key : Keys) {
            content += "[" + key.Name + "]\n";
            for (const auto& value : key.Values)
                content += value.Name + "=" + EscapeText(value.Text) + "\n";
            content += "\n";
        }
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(Path).parent_path(), error);
        const int32_t code = error ? SystemCodeFromErrorCode(error) : WriteFileAtomically(Path, content, 0600);
        if (code != SystemCode::Success) {
            SetLastError(code);
            Raise(function, "Failed to write registry file.", Path, {}, code);
        }
    }

    std::string Path;
    std::vector<TKey> Keys;
};
}  // namespace

std::string GetRegistryFolder()
{
    const std::string data = GetUserFolder(QStandardPaths::GenericDataLocation, "/.local/share");
    return data.empty() ? std::string() : data + "/Mosavel/Registry";
}

TRegistry::TRegistry(std::string rootKey) : RootKey(std::move(rootKey)) {}

std::string TRegistry::FilePath() const
{
    const std::string folder = GetRegistryFolder();
    return folder.empty() ? std::string() : folder + "/" + RootKey + ".ini";
}

void TRegistry::WriteString(const std::string& key, const std::string& name, const std::string& value)
{
    // Refuses names that would read back as something else: a line break would split the line, an
    // equals sign would end the name early, and a name starting with a bracket could be taken for
    // a key line, as in [a=b].
    if (key.empty() || HasLineBreak(key) || name.empty() || HasLineBreak(name) || name.find('=') != std::string::npos
        || name.front() == '[')
        Raise("TRegistry::WriteString", "Invalid registry name.", key, name, SystemCode::InvalidName);
    if (FilePath().empty())
        Raise("TRegistry::WriteString", "Failed to write registry file.", {}, {}, SystemCode::PathNotFound);
    TRegistryFile file(FilePath());
    TKey& entry = file.FindOrAdd(key);
    bool replaced = false;
    for (auto& existing : entry.Values)
        if (SameName(existing.Name, name)) {
            // Replaces the name as well, so the spelling of the latest write is the one kept.
            existing = {name, value};
            replaced = true;
            break;
        }
    if (!replaced)
        entry.Values.push_back({name, value});
    file.Save("TRegistry::WriteString");
}

std::string TRegistry::ReadString(const std::string& key, const std::string& name) const
{
    TRegistryFile file(FilePath());
    if (const TKey* entry = file.Find(key))
        for (const auto& value : entry->Values)
            if (SameName(value.Name, name))
                return value.Text;
    // A missing key, a missing value and a value stored empty all give the same empty text;
    // KeyExists tells only whether the key is there.
    return {};
}

bool TRegistry::KeyExists(const std::string& key) const
{
    TRegistryFile file(FilePath());
    return file.Find(key) != nullptr;
}

bool TRegistry::DeleteKey(const std::string& key)
{
    TRegistryFile file(FilePath());
    // With nothing to delete the file is not rewritten, so this path also needs no known home
    // folder.
    if (!file.Remove(key))
        return false;
    file.Save("TRegistry::DeleteKey");
    return true;
}

void TRegistry::WriteInteger(const std::string& key, const std::string& name, uint32_t value)
{
    // Stored as decimal text, so ReadString gives 42 back as "42".
    WriteString(key, name, std::to_string(value));
}

std::string UninstallRootKey()
{
    // The stand-in's files belong to the user, who may always write all of them.
    return "HKEY_LOCAL_MACHINE";
}

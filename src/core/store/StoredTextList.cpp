/*
 * Connects an owner's values to a sectioned text file through an in-memory store. Load builds a
 * new store and lets OnLoad pull the values out; Save lets OnSave put them in and then writes the
 * file. Load and Save stop failures and show them, while the single reads and writes let them pass
 * up to the caller. Both sides share Modified, Loading and the global Err state, whose Flag tells
 * Load whether its guarded part failed.
 */
#include "core/store/StoredTextList.h"

#include "core/error/Dialogs.h"
#include "core/error/Protocol.h"
#include "core/store/BoolText.h"
#include "core/store/StoreFile.h"
#include "core/text/CharacterCount.h"

#include <source_location>

namespace {
// A rejected value is reported at once, with the section and the key, and nothing is thrown:
// the owner's reading goes on with its next key.
void ReportRejectedValue(const char* function, const std::string& description, std::string_view section,
                         std::string_view key, std::source_location at = std::source_location::current())
{
    const auto line = static_cast<int32_t>(at.line());
    Err.Set(at.file_name(), function, line, description, std::string(section), std::string(key), 0);
    Err.SetTrap(at.file_name(), function, line);
    // Load tests Err.Flag once OnLoad is done, so the flag is cleared to keep a rejected value
    // from counting as a failed load.
    Err.Flag = false;
    Err.Show(description);
}
}  // namespace

TStoredTextList::TStoredTextList(std::string fileName)
    : FileName(std::move(fileName))
{
}

TStoredTextList::~TStoredTextList() = default;

TIniStore& TStoredTextList::Store(std::string_view function)
{
    if (!IniFile)
        Raise(function, "The list has no store.");
    return *IniFile;
}

bool TStoredTextList::Load()
{
    Err.Flag = false;
    Loading = true;
    ErrProtocol::RunGuarded([&] {
        // The old store goes first: if building the new one fails, the list has none, and reads
        // raise instead of returning values of the earlier file.
        IniFile.reset();
        IniFile = std::make_unique<TIniStore>(FileName);
        OnLoad(*this);
    });
    if (!Err.Flag) {
        // Cleared after OnLoad, so writes made by the owner while it reads do not leave the list
        // marked as modified.
        Modified = false;
        Loading = false;
        return true;
    }
    ErrProtocol::StampTrap("TStoredTextList::Load", std::source_location::current());
    Err.Flag = false;
    try {
        OnLoadFailed();
    } catch (...) {
        // Load lets nothing escape; the failure being reported is the load's.
        Err.Flag = false;
    }
    Err.Show("Failed to load file.");
    // Loading stays true through OnLoadFailed and the error dialog, so handlers there still see a
    // load in progress.
    Loading = false;
    return false;
}

bool TStoredTextList::Load(const std::string& fileName)
{
    FileName = fileName;
    return Load();
}

bool TStoredTextList::Save(bool askBeforeOverwriting)
{
    // Leaving the guarded part early is not a failure, so a refusal is carried out in its own flag
    // to make Save return false.
    bool declined = false;
    const bool written = ReportAtTop("TStoredTextList::Save", "Failed to save file.", [&] {
        TIniStore& store = Store("TStoredTextList::Save");
        if (askBeforeOverwriting && StoreFile::PathExists(FileName) &&
            !QueryDialog("File \"" + FileName + "\"already exists.\r\nOverwrite it?")) {
            declined = true;
            return;
        }
        // The order matters: OnSave fills the store before it is written, and its writes set
        // Modified, which is cleared only after UpdateFile returns. A failure on the way leaves
        // Modified as it was.
        OnSave(*this);
        StoreFile::RemoveReadOnly(FileName);
        store.UpdateFile();
        Modified = false;
    });
    return written && !declined;
}

bool TStoredTextList::Save(const std::string& fileName, bool askBeforeOverwriting)
{
    // The new name stays in FileName even when the save then fails or is declined.
    FileName = fileName;
    const bool ready = ReportAtTop("TStoredTextList::Save", "Failed to save file.", [&] {
        if (!IniFile)
            IniFile = std::make_unique<TIniStore>(FileName);
        IniFile->Rename(FileName);
    });
    return ready && Save(askBeforeOverwriting);
}

void TStoredTextList::ReadText(std::string_view section, std::string_view key, int maxLength, std::string& text,
                               bool allowEmpty)
{
    PassUp("TStoredTextList::ReadText", [&] {
        std::string read = Store("TStoredTextList::ReadText").ReadString(section, key, text);
        if (!allowEmpty && read.empty())
            return;
        // Compared as signed 64-bit numbers, so a negative maxLength rejects every text that gets
        // here instead of becoming a huge unsigned limit.
        if (static_cast<int64_t>(CountCharacters(read)) > maxLength) {
            ReportRejectedValue("TStoredTextList::ReadText", "Invalid length.", section, key);
            return;
        }
        text = std::move(read);
    });
}

void TStoredTextList::ReadInt(std::string_view section, std::string_view key, int32_t minimum, int32_t maximum,
                              int32_t& value)
{
    PassUp("TStoredTextList::ReadInt", [&] {
        // The current value goes in as the default and passes through the same limit test as a
        // stored one. Both limits are themselves allowed.
        const int32_t read = Store("TStoredTextList::ReadInt").ReadInteger(section, key, value);
        if (read < minimum || read > maximum) {
            ReportRejectedValue("TStoredTextList::ReadInt", "Invalid limits.", section, key);
            return;
        }
        value = read;
    });
}

void TStoredTextList::ReadBool(std::string_view section, std::string_view key, bool& value)
{
    value = Store("TStoredTextList::ReadBool").ReadBool(section, key, value);
}

void TStoredTextList::WriteText(std::string_view section, std::string_view key, std::string_view text)
{
    Modified = true;
    Store("TStoredTextList::WriteText").WriteString(section, key, text);
}

void TStoredTextList::WriteInt(std::string_view section, std::string_view key, int32_t value)
{
    Modified = true;
    Store("TStoredTextList::WriteInt").WriteInteger(section, key, value);
}

void TStoredTextList::WriteBool(std::string_view section, std::string_view key, bool value)
{
    Modified = true;
    Store("TStoredTextList::WriteBool").WriteString(section, key, BoolToText(value));
}

void TStoredTextList::EraseSection(std::string_view section)
{
    Modified = true;
    Store("TStoredTextList::EraseSection").EraseSection(section);
}

// The writer keeps references to this list and its store, so it must not outlive either.
TStoredTextList::TSectionWriter TStoredTextList::SectionWriter(std::string_view section)
{
    return TSectionWriter(*this, Store("TStoredTextList::SectionWriter"), section);
}

#pragma once
// Named values in named sections, held in memory and stored as one sectioned text file.
//
// The owner never touches the file: it assigns OnLoad, called after the file has been read
// (the owner reads its values there), and OnSave, called just before the file is written
// (the owner writes its values there). Load and Save report their own failures through the
// error dialog and return whether they succeeded. Reads take the default in their in/out
// argument and keep it when the value is missing or rejected; a value outside its limits is
// reported at once and reading goes on.
//
// Every read, write and EraseSection, and Save without a file name, need the store that Load
// or Save with a file name creates; before that they raise.

#include "core/store/BoolText.h"
#include "core/store/IniStore.h"
#include "core/store/MethodPointer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TStoredTextList;

using TLoadFailedEvent = TMethodPointer<>;
using TStoredTextListEvent = TMethodPointer<TStoredTextList&>;

class TStoredTextList {
public:
    std::string FileName;
    bool Modified = false;   // set by every write and EraseSection; cleared by a good Load or Save
    bool Loading = false;    // true while Load runs
    TLoadFailedEvent OnLoadFailed;   // called when Load fails, before the failure is shown
    TStoredTextListEvent OnLoad;
    TStoredTextListEvent OnSave;
    std::unique_ptr<TIniStore> IniFile;  // none until the first Load or Save with a file name

    // Does not read the file.
    explicit TStoredTextList(std::string fileName);
    // Never saves.
    virtual ~TStoredTextList();
    TStoredTextList(const TStoredTextList&) = delete;
    TStoredTextList& operator=(const TStoredTextList&) = delete;

    // Reads the file anew (a missing file gives an empty store) and calls OnLoad.
    bool Load();
    bool Load(const std::string& fileName);
    // Calls OnSave and writes the file whole; with the ask argument an existing file is
    // overwritten only when the user agrees. A declined question returns false unreported.
    bool Save(bool askBeforeOverwriting);
    // Saves under a new name; with no store yet, the store is first read from that file.
    bool Save(const std::string& fileName, bool askBeforeOverwriting);

    // maxLength counts characters (CharacterCount.h), not bytes.
    void ReadText(std::string_view section, std::string_view key, int maxLength, std::string& text, bool allowEmpty);
    void ReadInt(std::string_view section, std::string_view key, int32_t minimum, int32_t maximum, int32_t& value);
    void ReadBool(std::string_view section, std::string_view key, bool& value);
    void WriteText(std::string_view section, std::string_view key, std::string_view text);
    void WriteInt(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void EraseSection(std::string_view section);

    // WriteInt, WriteBool and WriteText to one section, many in a row, each the same as the
    // list's own write; the section is found once (TIniStore::TLineWriter). Raises, as a write
    // does, without a store; must not be used after an EraseSection or a Load.
    class TSectionWriter {
    public:
        void WriteInt(std::string_view key, int32_t value)
        {
            List_.Modified = true;
            Lines_.WriteInteger(key, value);
        }
        void WriteBool(std::string_view key, bool value)
        {
            List_.Modified = true;
            Lines_.WriteString(key, BoolToText(value));
        }
        void WriteText(std::string_view key, std::string_view text)
        {
            List_.Modified = true;
            Lines_.WriteString(key, text);
        }
        // A line that is no "key=value" (TIniStore::TLineWriter::WriteLine).
        void WriteLine(std::string_view text)
        {
            List_.Modified = true;
            Lines_.WriteLine(text);
        }
        void Reserve(size_t bytes, size_t lines) { Lines_.Reserve(bytes, lines); }

    private:
        friend class TStoredTextList;
        TSectionWriter(TStoredTextList& list, TIniStore& store, std::string_view section)
            : List_(list), Lines_(store, section)
        {
        }
        TStoredTextList& List_;
        TIniStore::TLineWriter Lines_;
    };
    TSectionWriter SectionWriter(std::string_view section);

private:
    TIniStore& Store(std::string_view function);
};

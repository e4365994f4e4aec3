#pragma once
// The in-memory store under the stored text list: an ordered sequence of sections, each an
// ordered sequence of lines, read from and written to one file in the sectioned layout of
// StoreText.h.
//
// Lookups match without regard to letter case (the locale fold of CaseFold.h) and take the
// first match: the first section of a name, and in it the first line whose part before its
// first "=" is the key. A line without "=" never matches. Hash indexes hold that first match
// for every section name and, per section, for every line name (TFirstMatchIndex), so that a game file's 3600
// keys are each found at once; the sections and lines themselves keep their order and every
// duplicate, and are written back as they are.

#include "core/store/FirstMatchIndex.h"
#include "core/store/StoreText.h"

#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

class TIniStore {
public:
    // Reads the file when the name is not empty and the file exists; else the store is
    // empty. A file that exists and cannot be read raises.
    explicit TIniStore(std::string fileName);

    const std::string& FileName() const { return FileName_; }
    // Changes the file name and keeps the content.
    void Rename(std::string fileName) { FileName_ = std::move(fileName); }

    // The rest of the first matching line after its first "=", else the default.
    std::string ReadString(std::string_view section, std::string_view name, std::string_view defaultValue) const;
    // Replaces the first matching line in its place, the name taking the case given here, or
    // appends the line to its section; a missing section is appended after all others.
    void WriteString(std::string_view section, std::string_view name, std::string_view value);
    // The integer rule of StoredTextToInt on the stored text, else the default.
    int32_t ReadInteger(std::string_view section, std::string_view name, int32_t defaultValue) const;
    void WriteInteger(std::string_view section, std::string_view name, int32_t value);
    // TextToBool of the stored text, else the default: the same as reading the text with
    // BoolToText of the default as the default.
    bool ReadBool(std::string_view section, std::string_view name, bool defaultValue) const;
    // Removes the first section of that name with its lines; nothing when there is none.
    void EraseSection(std::string_view section);

    // Replaces the content as if this text had been read from the file.
    void SetText(std::string_view bytes);
    // The content in the file layout, as UpdateFile writes it.
    std::string Text() const;
    // Writes the whole store to its file name, replacing the file whole.
    void UpdateFile() const;

private:
    // The value of the first matching line, a view into the store valid until the next change.
    std::optional<std::string_view> FindValue(std::string_view section, std::string_view name) const;
    std::optional<size_t> FindSection(std::string_view section) const;
    std::optional<size_t> FindLine(size_t section, std::string_view name) const;
    void IndexLine(size_t section, size_t line);
    void IndexSections();

    std::string FileName_;
    std::vector<TStoreSection> Sections_;
    std::vector<TFirstMatchIndex> FirstLine_;  // per section: line name to its first line
    TFirstMatchIndex FirstSection_;            // section name to its first section
    // The last section found, as it was asked for: a game reads thousands of keys of one
    // section in a row. Cleared whenever sections move.
    mutable std::string LastSectionAsked_;
    mutable std::optional<size_t> LastSection_;
    // The storage of the last erased section, emptied, for the next new section: a game
    // erases its map and writes it anew on every save.
    std::vector<std::string> SpareLines_;
    TFirstMatchIndex SpareIndex_;
};

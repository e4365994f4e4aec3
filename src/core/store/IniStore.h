#pragma once
// The in-memory store under the stored text list: an ordered sequence of sections, each an
// ordered sequence of lines, read from and written to one file in the sectioned layout of
// StoreText.h.
//
// Lookups match without regard to letter case (the locale fold of CaseFold.h) and take the
// first match: the first section of a name, and in it the first line whose part before its
// first "=" is the key. A line without "=" never matches. Hash indexes hold that first match
// for every section name and, per section, for every line name, so that a game file's 3600
// keys are each found at once; the sections and lines themselves keep their order and every
// duplicate, and are written back as they are.

#include "core/store/StoreText.h"
#include "core/text/CaseFold.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // Removes the first section of that name with its lines; nothing when there is none.
    void EraseSection(std::string_view section);

    // Replaces the content as if this text had been read from the file.
    void SetText(std::string_view bytes);
    // The content in the file layout, as UpdateFile writes it.
    std::string Text() const;
    // Writes the whole store to its file name, replacing the file whole.
    void UpdateFile() const;

private:
    using TFirstIndex = std::unordered_map<std::string, size_t, TLocaleCaseHash, TLocaleCaseEqual>;

    const std::string* FindLine(std::string_view section, std::string_view name) const;
    void IndexLine(size_t sectionIndex, size_t lineIndex);
    void IndexSections();

    std::string FileName_;
    std::vector<TStoreSection> Sections_;
    std::vector<TFirstIndex> FirstLine_;  // per section: line name to the index of its first line
    TFirstIndex FirstSection_;            // section name to the index of its first section
};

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
//
// A section keeps its lines' texts in one buffer, each followed by its CRLF as in the file:
// writing a line appends a few bytes instead of making a string, and a section whose lines lie
// in the buffer in their order (one that was read, or written afresh) goes to the file in one
// copy. A line replaced by a text of another length moves to the end of the buffer; the buffer
// is packed again once more than half of it is such left-overs.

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
    bool HasSection(std::string_view section) const { return FindSection(section).has_value(); }
    // Every line of the first section of that name, in order, as it stands in the file (a
    // section may hold lines that are no "name=value": the data of a carried picture).
    template <class Visit>
    void ForEachLine(std::string_view section, Visit&& visit) const
    {
        const std::optional<size_t> found = FindSection(section);
        if (!found)
            return;
        const TSection& lines = Sections_[*found];
        for (size_t k = 0; k < lines.Lines.size(); ++k)
            visit(lines.Line(k));
    }

    // WriteString and WriteInteger to one section, many in a row, without finding the section
    // again for each: a game writes its 3600 map lines so. The section is found, or appended,
    // at the first write. A writer must not be used after an EraseSection or SetText.
    class TLineWriter {
    public:
        TLineWriter(TIniStore& store, std::string_view section) : Store_(store), SectionName_(section) {}
        void WriteString(std::string_view name, std::string_view value) { Store_.WriteLine(Section(), name, value); }
        void WriteInteger(std::string_view name, int32_t value);
        // Appends the text as a line of its own, whatever it holds (no line break).
        void WriteLine(std::string_view text) { Store_.AppendLine(Section(), text); }
        // Room for that many more bytes of lines and that many lines, for a long run of writes.
        void Reserve(size_t bytes, size_t lines) { Store_.ReserveLines(Section(), bytes, lines); }

    private:
        size_t Section()
        {
            if (!Section_)
                Section_ = Store_.FindOrAppendSection(SectionName_);
            return *Section_;
        }
        TIniStore& Store_;
        std::string SectionName_;
        std::optional<size_t> Section_;  // once found
    };

    // Replaces the content as if this text had been read from the file.
    void SetText(std::string_view bytes);
    // The content in the file layout, as UpdateFile writes it.
    std::string Text() const;
    // Writes the whole store to its file name, replacing the file whole.
    void UpdateFile() const;

private:
    struct TLineSpan {
        size_t Offset;  // in the section's buffer
        size_t Length;  // without the line end
    };
    struct TSection {
        std::string Name;
        // Every line's text and CRLF, and the left-overs of replaced lines, in the first Size
        // bytes; the rest is room to grow, so that appending a line is a plain copy.
        std::string Buffer;
        size_t Size = 0;
        std::vector<TLineSpan> Lines;
        TFirstMatchIndex FirstLine;  // line name to its first line
        size_t LeftOverBytes = 0;    // none: the lines fill the bytes one after another, in order

        std::string_view Bytes() const { return {Buffer.data(), Size}; }
        std::string_view Line(size_t line) const { return {Buffer.data() + Lines[line].Offset, Lines[line].Length}; }
        std::string_view NameOf(size_t line) const { return *LineName(Line(line)); }
        // Room for that many more bytes at the end, now counted in.
        char* Extend(size_t count)
        {
            if (Buffer.size() - Size < count)
                Grow(count);
            char* at = Buffer.data() + Size;
            Size += count;
            return at;
        }
        void Grow(size_t count);
        void Clear();
        void AppendLine(std::string_view text);
        void AppendLine(std::string_view name, std::string_view value);
        void ReplaceLine(size_t line, std::string_view name, std::string_view value);
        void Pack();
    };

    // The value of the first matching line, a view into the store valid until the next change.
    std::optional<std::string_view> FindValue(std::string_view section, std::string_view name) const;
    std::optional<size_t> FindSection(std::string_view section) const;
    std::optional<size_t> FindLine(size_t section, std::string_view name) const;
    void IndexLine(size_t section, size_t line);
    void IndexSections();
    size_t AppendSection(std::string_view name);
    size_t FindOrAppendSection(std::string_view name);
    void WriteLine(size_t section, std::string_view name, std::string_view value);
    void AppendLine(size_t section, std::string_view text);
    void ReserveLines(size_t section, size_t bytes, size_t lines);

    std::string FileName_;
    std::vector<TSection> Sections_;
    TFirstMatchIndex FirstSection_;  // section name to its first section
    // The last section found, as it was asked for: a game reads thousands of keys of one
    // section in a row. Cleared whenever sections move.
    mutable std::string LastSectionAsked_;
    mutable std::optional<size_t> LastSection_;
    // The last erased section, emptied, its storage kept for the next new section: a game
    // erases its map and writes it anew on every save. Not one of a carried picture's size.
    TSection Spare_;
};

#pragma once
// The sectioned text layout of the game's files, without any lookup: cutting bytes into
// sections and lines (the reading rule) and writing them back (the file rule).
//
// Reading: CR, LF and CRLF end a line; a zero byte ends the text; empty lines and lines that
// begin with ";" are skipped; a line that begins with "[" and ends with "]" starts a section
// (duplicates are kept apart); other lines join the current section, or are dropped before
// the first header. Nothing is trimmed or unquoted.
// Writing: every section as its header, its lines and one empty line, each line ended by
// CRLF; no sections give zero bytes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TStoreSection {
    std::string Name;
    std::vector<std::string> Lines;
};

// The reading rule as a walk: onSection(name) for every header, onLine(text) for every line of
// a section, in file order.
template <class OnSection, class OnLine>
void ForEachStoreLine(std::string_view bytes, OnSection&& onSection, OnLine&& onLine)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    bool inSection = false;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++start;

        if (line.empty() || line.front() == ';')
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            onSection(line.substr(1, line.size() - 2));
            inSection = true;
        } else if (inSection) {
            onLine(line);
        }
    }
}

std::vector<TStoreSection> ReadStoreText(std::string_view bytes);
std::string WriteStoreText(const std::vector<TStoreSection>& sections);

// The pieces of the file rule: what ends every line, and the bytes around a section's lines.
constexpr std::string_view StoreLineEnd = "\r\n";
constexpr size_t StoreSectionFrame = 6;  // "[", "]\r\n" and the empty line after the section
void AppendSectionHeader(std::string& text, std::string_view name);
void AppendSectionEnd(std::string& text);

// The name of a value line, the part before its first "="; none for a line without "=".
std::optional<std::string_view> LineName(std::string_view line);

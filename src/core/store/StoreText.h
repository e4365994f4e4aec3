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

std::vector<TStoreSection> ReadStoreText(std::string_view bytes);
std::string WriteStoreText(const std::vector<TStoreSection>& sections);

// The name of a value line, the part before its first "="; none for a line without "=".
std::optional<std::string_view> LineName(std::string_view line);

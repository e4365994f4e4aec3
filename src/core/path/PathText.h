#pragma once
// The path text rules: delimiters, directory, name and extension parts, bare drives.
// Pure text work; nothing here touches the file system. Every rule takes the path style,
// native by default.

#include "core/path/PathStyle.h"

#include <string>
#include <string_view>

// Appends one delimiter unless the last character is one (an empty text gives a lone
// delimiter, which is why IncludeBackslash guards that case).
std::string IncludeTrailingPathDelimiter(std::string_view path, TPathStyle style = NativePathStyle);
// Removes one trailing delimiter, if there is one.
std::string ExcludeTrailingPathDelimiter(std::string_view path, TPathStyle style = NativePathStyle);
// The text up to and including the last delimiter (or drive colon); empty when there is none.
std::string ExtractFilePath(std::string_view path, TPathStyle style = NativePathStyle);
// The text after the last delimiter (or drive colon).
std::string ExtractFileName(std::string_view path, TPathStyle style = NativePathStyle);
// From the last dot after the last delimiter (or drive colon), dot included; else empty.
std::string ExtractFileExt(std::string_view path, TPathStyle style = NativePathStyle);

// The directory form handed between the game's parts: a trailing delimiter, and an empty
// text stays empty. Keeps its old name; it adds the style's delimiter.
std::string IncludeBackslash(std::string_view path, TPathStyle style = NativePathStyle);
// A bare drive such as "C:". Never true in a style without drives.
bool IsDrivePath(std::string_view path, TPathStyle style = NativePathStyle);
// The directory part with its trailing delimiter; empty for a bare drive.
std::string GetParentPath(std::string_view path, TPathStyle style = NativePathStyle);
// The last component; a bare drive is its own name.
std::string GetPathName(std::string_view path, TPathStyle style = NativePathStyle);

// True when the path holds a character that rules out the same-file test: < > | " * ?
bool HasUnfitPathCharacters(std::string_view path);

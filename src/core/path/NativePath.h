#pragma once
// The one place where core hands its path texts to the file system (the standard library's).
// The game's path texts are UTF-8. The standard library takes a path as UTF-8 only from a
// char8_t text; from a plain char text it reads the bytes in the system's narrow encoding
// (on Windows each byte as a character of its own), which breaks every name outside ASCII.
// No other core file names the standard library's file system.

#include "core/path/FileKind.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

std::filesystem::path NativePath(std::string_view text);
std::string PathText(const std::filesystem::path& path);
// std::fopen for such a path (the wide open on Windows). "x" in mode: only a new file.
std::FILE* OpenFile(std::string_view path, const char* mode);

// The few questions and changes core makes; none of them raises.
namespace NativeFiles {
// Links followed; Missing for an empty path and for one that cannot be asked.
TFileKind KindOf(std::string_view path);
// Whether the name is taken, a link counting as itself (a dangling one too).
bool EntryExists(std::string_view path);
// Renames; an existing file at the new name is replaced. True when done.
bool Rename(std::string_view currentPath, std::string_view newPath);
// Removes a file, a link or an empty folder. True when done.
bool Remove(std::string_view path);
// Gives an existing entry (a link's target) its owner's write permission when it lacks it.
void AddOwnerWrite(std::string_view path);

// Whether folder is path or one of its ancestors. Both are compared in their absolute form
// with links resolved as far as the path exists and "." and ".." taken away: on Windows
// whatever the letter case of a component, as its file systems see it; elsewhere as written.
bool IsSameOrAncestor(std::string_view folder, std::string_view path);
// Whether the path, in that form, is the root of its file system (a drive's root on Windows).
bool IsRoot(std::string_view path);
}  // namespace NativeFiles

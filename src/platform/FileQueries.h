#pragma once
// The file-system queries and small changes of names that the windows and their helpers make.
// Paths are the game's texts: UTF-8, handed to the system whole (on Windows through the wide
// calls; on Linux the bytes as they are, whatever their encoding).

#include "core/path/FileKind.h"

#include <string>
#include <vector>

// Links followed; Missing for an empty path and for one that cannot be asked.
TFileKind GetFileKind(const std::string& path);
// Whether the name is taken, a link counting as itself (a dangling one too).
bool PathEntryExists(const std::string& path);
// Renames a file or folder; an existing file at the new name is replaced. True when done.
bool RenamePath(const std::string& currentPath, const std::string& newPath);
// Removes a file or a link (never what a link leads to) or an empty folder. True when done.
bool RemovePath(const std::string& path);
// Makes one folder; its parent must exist. True when made.
bool MakeDirectory(const std::string& path);
// The names in a folder as the system gives them (on Linux bytes in any encoding), without
// "." and ".."; empty when it cannot be listed.
std::vector<std::string> ListFolderNames(const std::string& folder);

#pragma once
// The file work of the stored text list. Failures are raised by the error protocol with the
// file name as parameter 1 and the system error code.
//
// A file is replaced whole or not at all, through the installed file replacement
// (core/store/FileReplacement.h): a failed write leaves the old one byte for byte.

#include <optional>
#include <string>
#include <string_view>

namespace StoreFile {
// True for an existing file or directory; false for an empty name.
bool PathExists(const std::string& path);
// Gives a file without write permission for its owner that permission back (the stand-in for
// the read-only attribute); failures are ignored, as the later write reports what matters.
void RemoveReadOnly(const std::string& path);
// The whole file; none when no file of that name exists (an empty name included).
std::optional<std::string> ReadWhole(const std::string& path);
// Replaces the file, or creates it, with exactly these bytes.
void WriteWhole(const std::string& path, std::string_view bytes);
}  // namespace StoreFile

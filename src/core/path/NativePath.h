#pragma once
// The game's path texts are UTF-8. The standard library takes a path as UTF-8 only from a
// char8_t text; from a plain char text it reads the bytes in the system's narrow encoding
// (on Windows each byte as a character of its own), which breaks every name outside ASCII.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

std::filesystem::path NativePath(std::string_view text);
std::string PathText(const std::filesystem::path& path);
// std::fopen for such a path (the wide open on Windows). "x" in mode: only a new file.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

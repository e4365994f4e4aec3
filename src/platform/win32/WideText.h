#pragma once
// The game's texts are UTF-8; the system's wide (W) calls take UTF-16. Every name reaches the
// system whole this way, whatever the user's code page.

#include <string>

// False (and the system's last error ERROR_NO_UNICODE_TRANSLATION) for a text that is no UTF-8.
bool WideFromUtf8(const std::string& text, std::wstring& wide);
// The wide text, or an empty one for a text that is no UTF-8.
std::wstring Wide(const std::string& text);
std::string Utf8(const wchar_t* text, size_t length);
std::string Utf8(const std::wstring& text);

// The form of a path for the file calls: as it is while it is short, the extended-length
// form ("\\?\C:\...", "\\?\UNC\server\share\...") of its absolute path once it is too long
// for the plain calls. The extended form takes no "." or ".." and no forward delimiters,
// which is why it is made from the absolute path.
std::wstring FileCallPath(const std::string& path);

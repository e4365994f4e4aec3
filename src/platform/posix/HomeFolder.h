#pragma once
// The user's home and the XDG base folders. No trailing delimiter; empty when unknown.

#include <string>

// $HOME when it is an absolute path, else the account's home folder.
std::string GetHomeFolder();
// The variable's folder when it is an absolute path, else the home folder followed by
// fallback (for example "/.local/share").
std::string GetXdgFolder(const char* variable, const std::string& fallback);

#pragma once
// The text rules of freedesktop desktop entries that launchers need.

#include <string>
#include <vector>

// A string value: backslash, line breaks, tab and a leading blank escaped.
std::string EscapeDesktopValue(const std::string& text);
// An Exec value: each argument quoted where it holds a reserved character, "%" doubled,
// then escaped as a string value.
std::string MakeDesktopExec(const std::vector<std::string>& arguments);
// True when the text is valid UTF-8, as every value of a desktop entry must be.
bool IsValidUtf8(const std::string& text);

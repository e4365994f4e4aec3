#pragma once
// The text form of truth values in the game's files: exactly "TRUE" is true, every other
// text ("True", "true", "1") is false.

#include <string_view>

inline std::string_view BoolToText(bool value)
{
    return value ? "TRUE" : "FALSE";
}
bool TextToBool(std::string_view text);

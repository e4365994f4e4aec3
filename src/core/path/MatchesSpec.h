#pragma once
// The wildcard test of file names against a pattern list such as "*.bmp;*.jpg".

#include <string_view>

// True when any ";"-separated pattern matches the whole name, or when the list is empty.
// Blanks before a pattern are skipped and an empty pattern adds nothing. "*" stands for any
// run of characters, delimiters included, "?" for exactly one character; letter case does
// not count.
bool MatchesSpec(std::string_view name, std::string_view patternList);

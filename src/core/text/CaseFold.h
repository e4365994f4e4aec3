#pragma once
// Comparing texts without regard to letter case.
//
// Two strengths, as the game's rules ask for them:
//   CompareText     the letters A to Z only (path comparison);
//   the locale fold the letters of the Western code page: A to Z and, in UTF-8, the accented
//                   Latin-1 letters (À..Þ against à..þ). Used by the stored text list and
//                   the wildcard test. Folding never changes a text's length in bytes.

#include <cstddef>
#include <string>
#include <string_view>

// Less than, equal to or greater than zero, ignoring the case of A to Z.
int CompareText(std::string_view a, std::string_view b);

std::string FoldLocaleCase(std::string_view text);
bool SameLocaleText(std::string_view a, std::string_view b);
size_t LocaleCaseHash(std::string_view text);


/*
 * Tests a name against a semicolon-separated list of wildcard patterns and stops at the first that
 * matches. The name is folded once and each pattern as its turn comes, so the matcher can compare
 * literals byte by byte. Wildcards advance over the name by whole UTF-8 characters instead.
 */
#include "core/path/MatchesSpec.h"

#include "core/text/CaseFold.h"

#include <string>

namespace {
bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Length in bytes of the character that starts at position i.
size_t CharacterLength(const std::string& text, size_t i)
{
    size_t length = 1;
    while (i + length < text.size() && IsUtf8Continuation(text[i + length]))
        ++length;
    return length;
}

// Both texts already folded. Backtracks to the last "*" only, so a hostile pattern costs at
// most name length times pattern length steps.
bool MatchesPattern(const std::string& name, const std::string& pattern)
{
    size_t n = 0;
    size_t p = 0;
    size_t starPattern = std::string::npos;
    size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star takes nothing at first; both positions are kept for a retry.
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += CharacterLength(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starPattern != std::string::npos) {
            // Let the star take one more character and try again: "*ab" on "aab" fails at the
            // second "a", then matches from there.
            p = starPattern + 1;
            starName += CharacterLength(name, starName);
            n = starName;
        } else {
            return false;
        }
    }
    // Leftover stars match the empty rest; any other leftover fails.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
}  // namespace

bool MatchesSpec(std::string_view name, std::string_view patternList)
{
    if (patternList.empty())
        return true;
    const std::string foldedName = FoldLocaleCase(name);
    while (!patternList.empty()) {
        const size_t end = patternList.find(';');
        std::string_view pattern = patternList.substr(0, end);
        patternList = end == std::string_view::npos ? std::string_view() : patternList.substr(end + 1);
        while (!pattern.empty() && pattern.front() == ' ')
            pattern.remove_prefix(1);
        // Empty entries are skipped, so ";" alone matches no name, unlike an empty list.
        if (!pattern.empty() && MatchesPattern(foldedName, FoldLocaleCase(pattern)))
            return true;
    }
    return false;
}

// The integer text rules and the wildcard test on texts from the input.
// Input: the first line is a pattern list, the rest a name; the whole input is also read as
// an integer text. Besides crashes and hangs, the run stops when a rule contradicts itself.
#include "core/path/MatchesSpec.h"
#include "core/text/IntegerText.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
// Aborting, rather than returning a result, ends the run on the first broken rule, so libFuzzer
// keeps the input that caused it. It throws nothing, so a failed check inside a try block cannot
// be mistaken for a conversion error.
void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "rule broken: %s\n", what);
        std::abort();
    }
}

// The plain decimal texts: blanks, an optional sign, digits. Their value is plain arithmetic.
bool IsPlainDecimal(std::string_view text, int64_t& value)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Nothing is left after the blanks and sign, as with an empty text or a lone "-": that is no
    // number, and value stays unset.
    if (i == text.size())
        return false;
    value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        // Growth stops once the value reaches 2^40, so a digit run of any length cannot overflow
        // int64_t. The result is then inexact but still far outside int32_t, which is all the
        // caller compares. Later digits are still checked for being digits.
        if (value < (int64_t{1} << 40))
            value = value * 10 + (text[i] - '0');
    }
    if (negative)
        value = -value;
    return true;
}

void CheckIntegerRules(std::string_view text)
{
    // Two different defaults tell a refusal from a value: a refused text gives 17 and -17, while
    // the text "17" gives 17 both times.
    const int32_t a = StoredTextToInt(text, 17);
    const int32_t b = StoredTextToInt(text, -17);
    Check(a == b || (a == 17 && b == -17), "the default leaks into an accepted value");
    Check(StoredTextToInt(std::string(text) + " ", 17) == 17, "a trailing blank is accepted");

    int64_t decimal = 0;
    if (IsPlainDecimal(text, decimal)) {
        const bool inRange = decimal >= INT32_MIN && decimal <= INT32_MAX;
        // Out of range means refused, not wrapped or clamped: "2147483648" must give the default
        // 17.
        Check(inRange ? a == decimal : a == 17, "a plain decimal text reads wrong");
    }

    int32_t tried = 0;
    const bool accepted = TryStrToInt(text, tried);
    try {
        const int32_t converted = StrToInt(text);
        Check(accepted && converted == tried, "StrToInt accepts what TryStrToInt rejects");
    } catch (const EConvertError&) {
        Check(!accepted, "StrToInt rejects what TryStrToInt accepts");
    }

    // Every value written by the store reads back, in each written or typed form.
    int32_t value = 0;
    // Packs up to four leading bytes, first byte highest: "AB" gives 0x4142, or 16706. Shifting as
    // unsigned avoids signed overflow.
    for (size_t i = 0; i < text.size() && i < 4; ++i)
        value = static_cast<int32_t>((static_cast<uint32_t>(value) << 8) | static_cast<unsigned char>(text[i]));
    // The default value ^ 1 always differs from value, so a refusal cannot pass for a correct
    // read.
    Check(StoredTextToInt(std::to_string(value), value ^ 1) == value, "a written integer does not read back");
    char hex[16];
    // Negative values become their 32-bit pattern: -1 is written as FFFFFFFF and must read back as
    // -1.
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(value));
    Check(StoredTextToInt(std::string("$") + hex, value ^ 1) == value, "a $ number does not read back");
    Check(StoredTextToInt(std::string("0x") + hex, value ^ 1) == value, "a 0x number does not read back");
}

std::string AsciiUpper(std::string_view text)
{
    std::string upper(text);
    // Where char is signed, bytes above 127 are negative, and std::toupper is undefined for them
    // without the cast.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

void CheckWildcardRules(std::string_view patterns, std::string_view name)
{
    const bool matches = MatchesSpec(name, patterns);
    Check(MatchesSpec(name, ""), "an empty list does not match");
    Check(MatchesSpec(name, "*"), "* does not match");
    Check(MatchesSpec(name, std::string(patterns) + ";") == matches || patterns.empty(),
          "a closing ; changes the result");
    Check(MatchesSpec(name, std::string(patterns) + "; ") == matches || patterns.empty(),
          "a closing blank pattern changes the result");
    Check(MatchesSpec(AsciiUpper(name), AsciiUpper(patterns)) == matches, "letter case changes the result");

    // Only lists of exactly two non-empty patterns are compared with their halves. An empty half,
    // as in "a;", would be an empty list by itself and match every name.
    const size_t split = patterns.find(';');
    if (split != std::string_view::npos && patterns.find(';', split + 1) == std::string_view::npos &&
        split > 0 && split + 1 < patterns.size()) {
        const bool either = MatchesSpec(name, patterns.substr(0, split)) || MatchesSpec(name, patterns.substr(split + 1));
        Check(matches == either, "a list does not match as its patterns do");
    }

    // A ";" in the name would cut it into several patterns, so such names are left out.
    if (!name.empty() && name.front() != ' ' && name.find_first_of("*?;") == std::string_view::npos)
        Check(MatchesSpec(name, name) && MatchesSpec(AsciiUpper(name), name), "a name does not match itself");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckIntegerRules(input);
    const size_t lineEnd = input.find('\n');
    // Without a line feed the whole input serves as both pattern list and name.
    if (lineEnd != std::string_view::npos)
        CheckWildcardRules(input.substr(0, lineEnd), input.substr(lineEnd + 1));
    else
        CheckWildcardRules(input, input);
    return 0;
}

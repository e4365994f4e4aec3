/*
 * Parses integer texts strictly: ParseInteger strips blanks and a sign, recognises a hexadecimal
 * prefix and hands the remaining digits to one of two parsers. These return no value for an empty
 * text, a foreign character or an overflow. The entry functions differ in what they make of that:
 * a default, false or an exception.
 */
#include "core/text/IntegerText.h"

namespace {
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsX(char c)
{
    return c == 'x' || c == 'X';
}

std::optional<int32_t> ParseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<uint64_t>(digit);
        // Tested after each digit, so value never exceeds 32 bits before the next multiplication
        // and 64 bits cannot overflow. Leading zeros are accepted in any number.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

std::optional<int32_t> ParseDecimal(std::string_view digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    // The negative range reaches one further, so "-2147483648" is accepted and "2147483648" is
    // not.
    const int64_t limit = negative ? 2147483648ll : 2147483647ll;
    int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -value : value);
}
}  // namespace

std::optional<int32_t> ParseInteger(std::string_view text, bool zeroXIntroducesHex)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool hasSign = false;
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        hasSign = true;
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Length of the hexadecimal prefix; 0 means the text is decimal.
    size_t hexStart = 0;
    if (!text.empty() && (text.front() == '$' || IsX(text.front())))
        hexStart = 1;
    else if (zeroXIntroducesHex && text.size() >= 2 && text[0] == '0' && IsX(text[1]))
        hexStart = 2;
    if (hexStart > 0)
        return hasSign ? std::nullopt : ParseHex(text.substr(hexStart));
    return ParseDecimal(text, negative);
}

// "0x1F" gives 31. A bare "0x" or a blank before "0x1F" misses the first branch, is then read as
// decimal, fails at the "x" and gives the default.
int32_t StoredTextToInt(std::string_view text, int32_t defaultValue)
{
    // "0x" replaced by "$" leaves "$" first, with no blank or sign before it: the digits
    // after it are all that is left to read.
    if (text.size() > 2 && text[0] == '0' && IsX(text[1]))
        return ParseHex(text.substr(2)).value_or(defaultValue);
    return ParseInteger(text, false).value_or(defaultValue);
}

bool TryStrToInt(std::string_view text, int32_t& value)
{
    const auto parsed = ParseInteger(text, true);
    // On failure the caller's value is left untouched.
    if (parsed)
        value = *parsed;
    return parsed.has_value();
}

int32_t StrToInt(std::string_view text)
{
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

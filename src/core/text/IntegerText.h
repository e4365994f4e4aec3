#pragma once
// The one conversion of integer texts, with its two entry forms: the stored text list's
// integer rule (a default instead of a failure) and StrToInt (a failure the error protocol
// converts).
//
// Accepted: leading blanks, then either an optional sign and decimal digits within the
// 32-bit signed range, or a hexadecimal number after "$" or "x"/"X" (and, where the entry
// form allows it, "0x"/"0X") whose value fits 32 bits and is taken as a 32-bit pattern
// ("$FFFFFFFF" is -1). Nothing may follow, not even a blank; a sign before a hexadecimal
// number is rejected.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

std::optional<int32_t> ParseInteger(std::string_view text, bool zeroXIntroducesHex);

// The store's rule: a text longer than two characters that begins with "0x" or "0X" has
// those two replaced by "$"; then the conversion, the default for anything it rejects.
int32_t StoredTextToInt(std::string_view text, int32_t defaultValue);

// The platform's conversion of a typed number; "0x" counts after leading blanks too.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Throws EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(std::string_view text);
bool TryStrToInt(std::string_view text, int32_t& value);

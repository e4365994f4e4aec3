/*
 * Runs one table of texts through two integer conversions and compares their results.
 * StoredTextToInt answers bad text with a default, TryStrToInt with false, and StrToInt throws an
 * EConvertError. Each row holds the expected result of the first two, so a change to either rule
 * shows up beside the other.
 */
#include "core/text/IntegerText.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
// Must differ from each number expected in the table; otherwise a fallback and a parsed value
// would look alike.
constexpr int32_t Default = 77;
constexpr std::optional<int32_t> Rejected = std::nullopt;

// Hexadecimal text fills 32 bits and is read as two's complement, so $FFFFFFFF gives -1. The value
// is limited, not the digit count: $00000000FF is 255, while $100000000 is rejected. Signs go with
// decimal text only.
struct IntegerCase {
    const char* text;
    std::optional<int32_t> stored;     // the store's rule; Rejected gives the default
    std::optional<int32_t> strToInt;   // StrToInt; Rejected throws
};

// One table for both entry forms, so that where they part is visible.
const IntegerCase Cases[] = {
    {"12", 12, 12},
    {"-5", -5, -5},
    {"+5", 5, 5},
    {"007", 7, 7},
    {"0", 0, 0},
    {"-0", 0, 0},
    {" 12", 12, 12},
    {"   -12", -12, -12},
    {"12 ", Rejected, Rejected},
    {"", Rejected, Rejected},
    {" ", Rejected, Rejected},
    {"12abc", Rejected, Rejected},
    {"- 12", Rejected, Rejected},
    {"1 2", Rejected, Rejected},
    {"2147483647", 2147483647, 2147483647},
    {"2147483648", Rejected, Rejected},
    {"-2147483648", INT32_MIN, INT32_MIN},
    {"-2147483649", Rejected, Rejected},
    {"99999999999999999999", Rejected, Rejected},
    {"$1F", 31, 31},
    {"$1e", 30, 30},
    {"x1F", 31, 31},
    {"X1f", 31, 31},
    {"0x1F", 31, 31},
    {"0X1F", 31, 31},
    {"$FFFFFFFF", -1, -1},
    {"$80000000", INT32_MIN, INT32_MIN},
    {"$00000000FF", 255, 255},
    {"$100000000", Rejected, Rejected},
    {"$", Rejected, Rejected},
    {"x", Rejected, Rejected},
    {"0x", Rejected, Rejected},
    {"$1G", Rejected, Rejected},
    {"-$1F", Rejected, Rejected},
    {"+x1F", Rejected, Rejected},
    {"-0x1F", Rejected, Rejected},
    {" $1F", 31, 31},
    // The store replaces "0x" only at the very start; the typed conversion finds it after blanks.
    {" 0x1F", Rejected, 31},
    {"0x-5", Rejected, Rejected},
    {"00x1F", Rejected, Rejected},
};
}  // namespace

TEST(IntegerText, stored_rule_and_str_to_int)
{
    for (const auto& c : Cases) {
        EXPECT_EQ(StoredTextToInt(c.text, Default), c.stored.value_or(Default)) << "stored \"" << c.text << '"';
        // Preset so that the last check also proves that a failed conversion leaves the variable
        // untouched.
        int32_t value = Default;
        EXPECT_EQ(TryStrToInt(c.text, value), c.strToInt.has_value()) << "typed \"" << c.text << '"';
        EXPECT_EQ(value, c.strToInt.value_or(Default)) << "typed \"" << c.text << '"';
    }
}

TEST(IntegerText, str_to_int_failure_names_the_text)
{
    // A plain EXPECT_THROW would not compare the message, hence the try block.
    try {
        StrToInt("12abc");
        FAIL() << "12abc was accepted";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'12abc' is not a valid integer value");
    }
    EXPECT_EQ(StrToInt("$1E"), 30);
}

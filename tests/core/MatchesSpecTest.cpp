#include "core/path/MatchesSpec.h"
#include "core/text/CaseFold.h"

#include <gtest/gtest.h>

#include <string>

TEST(MatchesSpec, pattern_lists)
{
    const struct {
        const char* name;
        const char* patterns;
        bool expected;
    } cases[] = {
        {"anything", "", true},
        {"", "", true},
        {"Lake.JPG", "*.bmp;*.jpg", true},
        {"lake.jpg", "*.BMP;*.JPG", true},
        {"lake.jpeg", "*.bmp;*.jpg", false},
        {"lake.png", "*.bmp; *.png", true},      // blanks before a pattern are skipped
        {"lake.png", "*.bmp;   *.png;", true},  // a trailing ";" adds no pattern
        {"", "*.bmp;", false},
        {"", "*", true},
        {"x", " ", false},
        {"C:\\Pics\\Lake.jpg", "*.jpg", true},   // "*" runs over delimiters
        {"/home/pics/Lake.jpg", "/home/*.jpg", true},
        {"a.bmp", "?.bmp", true},
        {"ab.bmp", "?.bmp", false},
        {".bmp", "?.bmp", false},
        {"abc", "a*b*c", true},
        {"abcbd", "a*b?", true},
        {"abcbdx", "a*b?", false},
        {"mosaic", "*a*a*", false},
        {"Lake.jpg.txt", "*.jpg", false},        // the whole name must match
        {"Ärger.png", "ä*", true},               // accented letters ignore case too
        {"é.png", "?.png", true},                // "?" is one character, not one byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesSpec(c.name, c.patterns), c.expected) << '"' << c.name << "\" against \"" << c.patterns << '"';
}

TEST(MatchesSpec, long_hostile_pattern_finishes)
{
    const std::string name(4000, 'a');
    const std::string pattern = std::string(200, '*') + "b";
    EXPECT_FALSE(MatchesSpec(name, pattern));
}

TEST(CaseFold, strengths)
{
    EXPECT_EQ(CompareText("C:\\Games", "c:\\GAMES"), 0);
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("abcd", "ABC"), 0);
    EXPECT_NE(CompareText("Ä", "ä"), 0);  // the path comparison folds A to Z only

    EXPECT_TRUE(SameLocaleText("MosavelGame", "mosavelgame"));
    EXPECT_TRUE(SameLocaleText("ÀÉÞ", "àéþ"));
    EXPECT_FALSE(SameLocaleText("×", "÷"));  // signs, not letters
    EXPECT_FALSE(SameLocaleText("a", "ab"));
    EXPECT_EQ(LocaleCaseHash("ColumnsCount"), LocaleCaseHash("COLUMNSCOUNT"));
    EXPECT_EQ(FoldLocaleCase("FH12É"), "fh12é");
}

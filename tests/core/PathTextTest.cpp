/*
 * Checks the text rules that split and join paths, without touching the file system. Each rule
 * takes a style that decides which delimiters count and whether drives exist, so both styles are
 * tested on any system. Most tests hand a table of paths to ExpectRule, which calls the rule
 * through a function pointer; the first test covers the calls that leave the style out.
 */
#include "core/path/PathText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// One call and its result. The style belongs to the row, so the same path can stand in a table
// twice with different answers.
struct PathCase {
    const char* path;
    TPathStyle style;
    const char* expected;
};

using PathRule = std::string (*)(std::string_view, TPathStyle);

// Calls through the pointer must pass the style, because its type has two parameters. Failures are
// not fatal, so one run reports each wrong row, with the rule's name to tell the tables apart.
void ExpectRule(const char* ruleName, PathRule rule, const std::vector<PathCase>& cases)
{
    for (const auto& c : cases) {
        EXPECT_EQ(rule(c.path, c.style), c.expected)
            << ruleName << "(\"" << c.path << "\") in the " << (c.style.Drives ? "Windows" : "native") << " style";
    }
}

// Both styles on every system: the Windows one and the POSIX one (native on Linux).
constexpr TPathStyle Win = WindowsPathStyle;
constexpr TPathStyle Nat = PosixPathStyle;
}  // namespace

TEST(PathText, rules_without_a_style_take_the_systems_own)
{
#ifdef _WIN32
    EXPECT_EQ(IncludeBackslash("C:\\Games"), "C:\\Games\\");
    EXPECT_EQ(GetParentPath("C:\\Games\\a.bmp"), "C:\\Games\\");
    // With drives, the colon ends the drive part; in the native branch below the same text is one
    // whole name.
    EXPECT_EQ(GetPathName("D:a.bmp"), "a.bmp");
#else
    EXPECT_EQ(IncludeBackslash("/home/games"), "/home/games/");
    EXPECT_EQ(GetParentPath("/home/games/a.bmp"), "/home/games/");
    EXPECT_EQ(GetPathName("D:a.bmp"), "D:a.bmp");
#endif
}

TEST(PathText, include_backslash_keeps_empty_and_adds_one_delimiter)
{
    // The empty path has to stay empty: a delimiter added to it would turn "no folder" into the
    // root folder.
    ExpectRule("IncludeBackslash", IncludeBackslash,
               {
                   {"", Win, ""},
                   {"C:\\Games", Win, "C:\\Games\\"},
                   {"C:\\Games\\", Win, "C:\\Games\\"},
                   {"C:", Win, "C:\\"},
                   {"", Nat, ""},
                   {"/home/games", Nat, "/home/games/"},
                   {"/home/games/", Nat, "/home/games/"},
                   {"/", Nat, "/"},
                   // A backslash is an ordinary character in the native style.
                   {"games\\", Nat, "games\\/"},
               });
}

TEST(PathText, add_and_remove_delimiter_rules)
{
    // Unlike IncludeBackslash, this rule adds a delimiter to the empty path as well, so the two
    // cannot be swapped.
    EXPECT_EQ(IncludeTrailingPathDelimiter("", Win), "\\");
    EXPECT_EQ(IncludeTrailingPathDelimiter("", Nat), "/");
    // Exactly one delimiter goes, so a doubled one leaves one behind. The root "/" becomes empty,
    // and IncludeBackslash would not bring it back.
    ExpectRule("ExcludeTrailingPathDelimiter", ExcludeTrailingPathDelimiter,
               {
                   {"C:\\Games\\", Win, "C:\\Games"},
                   {"C:\\Games\\\\", Win, "C:\\Games\\"},
                   {"C:", Win, "C:"},
                   {"", Win, ""},
                   {"/home/", Nat, "/home"},
                   {"/", Nat, ""},
                   {"a\\", Nat, "a\\"},
               });
}

TEST(PathText, drive_path_is_a_bare_drive_in_the_windows_style_only)
{
    // More than one character may stand before the colon, but at least one must, and nothing may
    // follow it.
    const struct {
        const char* path;
        TPathStyle style;
        bool expected;
    } cases[] = {
        {"C:", Win, true}, {"ab:", Win, true}, {"C:\\", Win, false}, {":", Win, false},
        {"", Win, false},  {"C:", Nat, false}, {"ab:", Nat, false},  {"/", Nat, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDrivePath(c.path, c.style), c.expected) << c.path;
}

TEST(PathText, parent_path_keeps_its_delimiter_and_drops_a_bare_drive)
{
    // The parent keeps its final delimiter so that a name can be appended directly. For D:a.bmp
    // the parent is "D:", with no backslash, since adding one would point to the drive's root
    // instead of its current folder.
    ExpectRule("GetParentPath", GetParentPath,
               {
                   {"C:\\Games\\a.bmp", Win, "C:\\Games\\"},
                   {"C:\\Games\\", Win, "C:\\Games\\"},
                   {"a.bmp", Win, ""},
                   {"C:", Win, ""},
                   {"D:a.bmp", Win, "D:"},
                   {"/home/games/a.bmp", Nat, "/home/games/"},
                   {"/home/games/", Nat, "/home/games/"},
                   {"a.bmp", Nat, ""},
                   {"/a.bmp", Nat, "/"},
                   // No drives in the native style: a colon is part of the name.
                   {"C:", Nat, ""},
                   {"D:a.bmp", Nat, ""},
               });
}

TEST(PathText, path_name_is_the_last_component_and_a_bare_drive_itself)
{
    // For the paths this table shares with the one above, parent and name joined give the path
    // back: "D:" and "a.bmp", or "" and "C:". A path ending in a delimiter therefore has an empty
    // name.
    ExpectRule("GetPathName", GetPathName,
               {
                   {"C:\\Games\\a.bmp", Win, "a.bmp"},
                   {"C:\\Games\\", Win, ""},
                   {"C:", Win, "C:"},
                   {"D:a.bmp", Win, "a.bmp"},
                   {"", Win, ""},
                   {"/home/games/a.bmp", Nat, "a.bmp"},
                   {"/home/games/", Nat, ""},
                   {"C:", Nat, "C:"},
                   {"D:a.bmp", Nat, "D:a.bmp"},
                   {"C:\\Games\\a.bmp", Nat, "C:\\Games\\a.bmp"},
               });
}

TEST(PathText, extension_starts_at_the_last_dot_of_the_name)
{
    // The dot is part of the result, and letter case is kept. Dots in folder names do not count,
    // so Games.d\Game has no extension, while a name that starts with its only dot, like .hidden,
    // is all extension.
    ExpectRule("ExtractFileExt", ExtractFileExt,
               {
                   {"C:\\Games\\Game.mvg", Win, ".mvg"},
                   {"C:\\Games\\Game.mvg.txt", Win, ".txt"},
                   {"C:\\Games.d\\Game", Win, ""},
                   {"D:.mvg", Win, ".mvg"},
                   {"Game.", Win, "."},
                   {"/home/games.d/Game", Nat, ""},
                   {"/home/games/Game.MVG", Nat, ".MVG"},
                   {"/home/.hidden", Nat, ".hidden"},
                   {"", Nat, ""},
               });
}

TEST(PathText, unfit_characters_are_the_six_of_the_same_file_test)
{
    for (const char* unfit : {"a<b", "a>b", "a|b", "a\"b", "*.bmp", "a?"})
        EXPECT_TRUE(HasUnfitPathCharacters(unfit)) << unfit;
    // Delimiters, blanks and colons pass, so whole paths can be tested and not just names.
    for (const char* fit : {"", "C:\\Games\\a.bmp", "/home/a b/c.d", "a:b"})
        EXPECT_FALSE(HasUnfitPathCharacters(fit)) << fit;
}

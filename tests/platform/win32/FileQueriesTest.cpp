// The file queries of the windows through the wide calls: names with accented, Cyrillic and
// CJK letters are found, renamed and removed whole, whatever the code page.
#include "platform/FileQueries.h"

#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

using namespace WindowsTest;

TEST(FileQueries, kinds_renames_and_removals_of_names_outside_any_code_page)
{
    const std::string folder = MakeFolder("queries-Jos\xc3\xa9-\xd0\x96");  // José, Cyrillic Zhe
    const std::string game = folder + "\\caf\xc3\xa9 \xe5\x90\x8d.mvg";
    WriteFile(game, "game");
    const struct {
        std::string path;
        TFileKind kind;
        bool taken;
    } cases[] = {
        {game, TFileKind::File, true},
        {folder, TFileKind::Directory, true},
        {folder + "\\", TFileKind::Directory, true},
        {folder + "\\cafe \xe5\x90\x8d.mvg", TFileKind::Missing, false},
        {"NUL", TFileKind::Other, true},
        {"", TFileKind::Missing, false},
    };
    // The row with "cafe" differs from the file made above only by its accent, so it fails if a
    // conversion on the way turns é into e.
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileKind(c.path), c.kind) << c.path;
        // NUL is a device and no entry of a folder, so only its kind is asked for.
        if (c.path != "NUL") {
            EXPECT_EQ(PathEntryExists(c.path), c.taken) << c.path;
        }
    }

    const std::string aside = folder + "\\caf\xc3\xa9-damaged.mvg";
    ASSERT_TRUE(RenamePath(game, aside));
    EXPECT_FALSE(PathEntryExists(game));
    EXPECT_EQ(ReadFile(aside), "game");
    // The first rename left this name free. A second file with other content makes the next rename
    // meet an existing target, and "newer" shows which of the two survived.
    WriteFile(game, "newer");
    ASSERT_TRUE(RenamePath(game, aside)) << "an existing file is replaced";
    EXPECT_EQ(ReadFile(aside), "newer");

    ASSERT_TRUE(MakeDirectory(folder + "\\\xce\xb1"));
    EXPECT_EQ(GetFileKind(folder + "\\\xce\xb1"), TFileKind::Directory);
    EXPECT_FALSE(MakeDirectory(folder + "\\\xce\xb1"));
    // RemovePath takes an empty folder as well as a file, so callers need not ask for the kind
    // first.
    ASSERT_TRUE(RemovePath(folder + "\\\xce\xb1"));
    ASSERT_TRUE(RemovePath(aside));
    EXPECT_FALSE(PathEntryExists(aside));
    EXPECT_FALSE(RemovePath(aside));
}

// The file queries of the windows: what a path names (links followed or not), renames and
// removals, on names in UTF-8 and on names that are no UTF-8 at all (Linux file names are
// bytes).
#include "platform/FileQueries.h"

#include "TestHome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Every test works in a folder named after itself, so tests of this fixture do not meet each
// other's entries. Folder ends with a slash, and names are appended to it directly.
class FileQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = TestHome::MakeFolder(std::string("queries-") +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "/";
    }
    std::string Folder;
};
}  // namespace

TEST_F(FileQueries, kinds_of_entries_with_links_followed_or_taken_as_themselves)
{
    TestHome::WriteFile(Folder + "game.mvg", "x");
    ASSERT_EQ(mkdir((Folder + "folder").c_str(), 0700), 0);
    // A query that opened the pipe for reading in the ordinary way would block here, since no
    // writer ever comes.
    ASSERT_EQ(mkfifo((Folder + "pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("game.mvg", (Folder + "link").c_str()), 0);
    // The target is never made, so the two queries part: GetFileKind follows the link and finds
    // nothing, while PathEntryExists sees that the name itself is taken.
    ASSERT_EQ(symlink("gone.mvg", (Folder + "dangling").c_str()), 0);
    const struct {
        std::string path;
        TFileKind kind;
        bool taken;
    } cases[] = {
        {Folder + "game.mvg", TFileKind::File, true},
        {Folder + "folder", TFileKind::Directory, true},
        {Folder + "pipe", TFileKind::Other, true},
        {"/dev/null", TFileKind::Other, true},
        {Folder + "link", TFileKind::File, true},
        {Folder + "dangling", TFileKind::Missing, true},
        {Folder + "gone.mvg", TFileKind::Missing, false},
        {Folder + "game.mvg/inside", TFileKind::Missing, false},
        {"", TFileKind::Missing, false},
    };
    // "game.mvg/inside" leads through a plain file, which the kernel reports with another error
    // than a missing name; it must count as Missing all the same.
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileKind(c.path), c.kind) << c.path;
        EXPECT_EQ(PathEntryExists(c.path), c.taken) << c.path;
    }
}

TEST_F(FileQueries, names_that_are_no_utf8_are_found_renamed_and_removed_as_the_bytes_they_are)
{
    const std::string latin1 = Folder + "caf\xe9.mvg";  // café in Latin-1
    const std::string utf8 = Folder + "caf\xc3\xa9.mvg";
    TestHome::WriteFile(latin1, "game");
    EXPECT_EQ(GetFileKind(latin1), TFileKind::File);
    // The one byte E9 and the pair C3 A9 both stand for é, but the file system compares bytes, so
    // making the file under one leaves the other free.
    EXPECT_FALSE(PathEntryExists(utf8)) << "a different name";

    const std::string aside = Folder + "caf\xe9-damaged.mvg";
    ASSERT_TRUE(RenamePath(latin1, aside));
    EXPECT_FALSE(PathEntryExists(latin1));
    EXPECT_EQ(TestHome::ReadFile(aside), "game");

    ASSERT_TRUE(MakeDirectory(Folder + "Spiele-\xfc"));
    EXPECT_EQ(GetFileKind(Folder + "Spiele-\xfc"), TFileKind::Directory);
    EXPECT_FALSE(MakeDirectory(Folder + "Spiele-\xfc")) << "made twice";
    // Only the last folder of a path is made; a missing parent is a failure.
    EXPECT_FALSE(MakeDirectory(Folder + "missing/inner"));

    ASSERT_TRUE(RemovePath(aside));
    EXPECT_FALSE(PathEntryExists(aside));
    EXPECT_FALSE(RemovePath(aside)) << "removed twice";
}

TEST_F(FileQueries, a_rename_replaces_a_file_and_a_removed_link_leaves_its_target)
{
    TestHome::WriteFile(Folder + "new", "new");
    TestHome::WriteFile(Folder + "old", "old");
    ASSERT_TRUE(RenamePath(Folder + "new", Folder + "old"));
    EXPECT_EQ(TestHome::ReadFile(Folder + "old"), "new");
    EXPECT_FALSE(RenamePath(Folder + "new", Folder + "other")) << "nothing left to rename";

    ASSERT_EQ(symlink("old", (Folder + "link").c_str()), 0);
    // The link goes and "old" keeps its content: a removal must not follow links, unlike
    // GetFileKind.
    ASSERT_TRUE(RemovePath(Folder + "link"));
    EXPECT_FALSE(PathEntryExists(Folder + "link"));
    EXPECT_EQ(TestHome::ReadFile(Folder + "old"), "new");
}

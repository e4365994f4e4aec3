/*
 * Builds a real temporary folder tree for each test and asks the install rules about paths in it.
 * IsProtectedDirectory, reached through Protected, must refuse the home folder and what lies above
 * it; IsSameOrInside tells whether its first path is the second one or lies below it. The tree
 * holds a symbolic link to home, so another spelling of the same folder must get the same answer.
 */
#include "core/install/InstallRules.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

// A fresh folder standing in for a user's home, with an installation below it.
class ProtectedDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "mosavel-protected-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable string, and root can
        // be taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        home = root / "home";
        fs::create_directories(home / ".local/opt/Mosavel");
        fs::create_directory_symlink(home, root / "link-to-home");
    }
    // remove_all deletes the symbolic link itself and does not follow it.
    void TearDown() override { fs::remove_all(root); }
    bool Protected(const fs::path& directory) const
    {
        return IsProtectedDirectory(directory.string(), {home.string()});
    }
    fs::path root;
    fs::path home;
};

TEST_F(ProtectedDirectoryTest, root_home_and_folders_above_home_are_refused)
{
    EXPECT_TRUE(Protected("/"));
    EXPECT_TRUE(Protected("//"));
    EXPECT_TRUE(Protected(""));
    EXPECT_TRUE(Protected(home));
    EXPECT_TRUE(Protected(home.string() + "/"));
    EXPECT_TRUE(Protected(home / ".local/.."));
    EXPECT_TRUE(Protected(root / "link-to-home"));
    EXPECT_TRUE(Protected(root / "link-to-home/"));
    EXPECT_TRUE(Protected(root));
}

TEST_F(ProtectedDirectoryTest, an_installation_below_home_may_be_deleted)
{
    EXPECT_FALSE(Protected(home / ".local/opt/Mosavel/"));
    EXPECT_FALSE(Protected(root / "link-to-home/.local/opt/Mosavel"));
    // This folder is never created, so a path that does not exist must get an answer too.
    EXPECT_FALSE(Protected(root / "elsewhere"));
    // A sibling whose name starts like home's is not inside home.
    EXPECT_FALSE(Protected(root / "home2"));
}

TEST_F(ProtectedDirectoryTest, an_installation_may_not_lie_in_its_distribution)
{
    const fs::path distribution = home / ".local/opt/Mosavel";
    EXPECT_TRUE(IsSameOrInside(distribution.string(), distribution.string() + "/"));
    EXPECT_TRUE(IsSameOrInside((distribution / "Mosavel").string(), distribution.string()));
    EXPECT_TRUE(IsSameOrInside((root / "link-to-home/.local/opt/Mosavel/x").string(), distribution.string()));
    EXPECT_FALSE(IsSameOrInside((home / ".local/opt/Mosavel2").string(), distribution.string()));
    // The parent of the second path is not inside it, so the order of the arguments matters.
    EXPECT_FALSE(IsSameOrInside((home / ".local/opt").string(), distribution.string()));
}

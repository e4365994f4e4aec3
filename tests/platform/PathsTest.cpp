/*
 * Checks path texts against tables of expected results, and the user's system folders against a
 * home built for each test. Full paths are worked out from the text and the working folder,
 * without the named files having to exist. The folder tests point HOME and the XDG variables into
 * that home in SetUp and put them back in TearDown. Some change a variable or rewrite the settings
 * file just before a call, so the functions must look at both anew and not keep an earlier answer.
 */
#include "platform/Paths.h"

#include "TestHome.h"
#include "core/error/Err.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(FullPath, absolute_form_with_dots_resolved_by_the_text)
{
    const std::string current = std::filesystem::current_path().string();
    const struct {
        const char* path;
        std::string full;
    } cases[] = {
        {"", ""},
        {"/", "/"},
        {"/games/a/../b.mvg", "/games/b.mvg"},
        {"/games/./x/", "/games/x/"},
        {"/games/x/..", "/games"},
        {"//games//a.bmp", "/games/a.bmp"},
        {"a.bmp", current + "/a.bmp"},
        {"sub/../a.bmp", current + "/a.bmp"},
    };
    // A trailing delimiter in the input is kept, so "/games/./x/" gives "/games/x/", but
    // "/games/x/.." ends as "/games". In "sub/../a.bmp" the two dots cancel sub by text; the test
    // makes no such folder.
    for (const auto& c : cases) {
        EXPECT_EQ(GetFullPath(c.path), c.full) << "[" << c.path << "]";
        EXPECT_EQ(GetFullUNCPath(c.path), c.full) << "[" << c.path << "]";
    }
    // Short 8.3 names mean nothing here, so a name that looks like one comes back unchanged.
    EXPECT_EQ(GetLongPath("/PROGRA~1/a"), "/PROGRA~1/a");
}

TEST(SamePath, compares_as_the_file_system_does)
{
    const std::string folder = TestHome::MakeFolder("same");
    TestHome::WriteFile(folder + "/a.txt", "a");
    // Both links lead to the content of a.txt, yet the table expects them to differ from it: names
    // are compared, not what they open.
    std::filesystem::create_hard_link(folder + "/a.txt", folder + "/hard.txt");
    std::filesystem::create_symlink(folder + "/a.txt", folder + "/soft.txt");
    const auto saved = std::filesystem::current_path();
    // The relative rows need this working folder. It belongs to the whole process, so it is put
    // back at the end for the tests that follow.
    std::filesystem::current_path(folder);
    const struct {
        std::string path1, path2;
        bool same;
    } cases[] = {
        {"a.txt", folder + "/a.txt", true},
        {folder + "/sub/../a.txt", "./a.txt", true},
        {"a.txt", "A.TXT", false},  // two files here, for case counts
        {"*.txt", "*.txt", false},
        {"a.txt?", "a.txt?", false},
        {"hard.txt", "a.txt", false},
        {"soft.txt", "a.txt", false},
        {folder, folder + "/", true},  // one folder, written with and without delimiter
    };
    // A text with * or ? is expected to be no path at all, so it does not even equal itself.
    for (const auto& c : cases)
        EXPECT_EQ(IsSamePath(c.path1, c.path2), c.same) << c.path1 << " / " << c.path2;
    std::filesystem::current_path(saved);
}

namespace {
class SystemFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Home = TestHome::MakeFolder("home");
        SavedHome = std::getenv("HOME");
        SavedConfig = std::getenv("XDG_CONFIG_HOME");
        SavedData = std::getenv("XDG_DATA_HOME");
        setenv("HOME", Home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (Home + "/.config").c_str(), 1);
        // Not the usual place below the home, so a result under /data shows that the variable was
        // used.
        setenv("XDG_DATA_HOME", (Home + "/data").c_str(), 1);
        // Only the settings folder is made; the folders asked for are missing at first, and the
        // calls have to create them with their parents.
        std::filesystem::create_directories(Home + "/.config");
    }
    void TearDown() override
    {
        setenv("HOME", SavedHome.c_str(), 1);
        setenv("XDG_CONFIG_HOME", SavedConfig.c_str(), 1);
        setenv("XDG_DATA_HOME", SavedData.c_str(), 1);
    }
    std::string Home, SavedHome, SavedConfig, SavedData;
};
}  // namespace

TEST_F(SystemFoldersTest, folders_are_created_and_end_with_the_delimiter)
{
    const struct {
        int32_t folder;
        std::string path;
    } cases[] = {
        {SystemFolder::MyPictures, Home + "/Pictures/"},
        {SystemFolder::DesktopDirectory, Home + "/Desktop/"},
        {SystemFolder::Programs, Home + "/data/applications/"},
        {SystemFolder::ProgramFiles, Home + "/.local/opt/"},
        {0x7F, ""},
    };
    for (const auto& c : cases) {
        // The last row's number stands for no folder and gives an empty text; for the others the
        // call itself must have made the folder.
        EXPECT_EQ(GetSystemDirectoryPath(c.folder), c.path) << c.folder;
        if (!c.path.empty()) {
            EXPECT_TRUE(std::filesystem::is_directory(c.path)) << c.path;
        }
    }
    EXPECT_EQ(GetPicturesPath(), Home + "/Pictures/");
    EXPECT_EQ(GetDesktopPath(), Home + "/Desktop/");
    EXPECT_EQ(GetProgramLinksPath(), Home + "/data/applications/");
    EXPECT_EQ(GetProgramFilesPath(), Home + "/.local/opt/");
}

TEST_F(SystemFoldersTest, user_dirs_settings_name_pictures_and_desktop)
{
    TestHome::WriteFile(Home + "/.config/user-dirs.dirs",
                        "# written by xdg-user-dirs-update\n"
                        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                        "XDG_PICTURES_DIR=\"" + Home + "/My Pics\"\n"
                        "XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
    // $HOME in the file is replaced by the home, and a blank inside the quotes belongs to the
    // name.
    EXPECT_EQ(GetDesktopPath(), Home + "/Schreibtisch/");
    EXPECT_EQ(GetPicturesPath(), Home + "/My Pics/");
    EXPECT_TRUE(std::filesystem::is_directory(Home + "/My Pics"));
    // A relative folder is none (the XDG rules): the home's own folder instead.
    TestHome::WriteFile(Home + "/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"Bilder\"\n");
    EXPECT_EQ(GetPicturesPath(), Home + "/Pictures/");
}

TEST_F(SystemFoldersTest, a_relative_xdg_folder_is_ignored_for_the_one_below_the_home)
{
    setenv("XDG_DATA_HOME", "data", 1);
    EXPECT_EQ(GetProgramLinksPath(), Home + "/.local/share/applications/");
}

TEST_F(SystemFoldersTest, folder_that_cannot_be_made_gives_an_empty_text)
{
    TestHome::WriteFile(Home + "/Desktop", "a file where the folder belongs");
    EXPECT_EQ(GetDesktopPath(), "");
    // The empty text is the only sign of this failure; the global Err stays untouched.
    EXPECT_FALSE(Err.Flag);
}

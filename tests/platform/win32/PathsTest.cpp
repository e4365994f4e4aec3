// Absolute paths, the same-path test and the special folders of the Wine prefix.
#include "platform/Paths.h"
#include "platform/TempFolder.h"
#include "platform/win32/WideText.h"

#include "WindowsTestSupport.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace WindowsTest;

namespace {
// Checks the path functions on real folders, mostly by tables of inputs and expected results. The
// support helpers make the folders and files and read the environment, while InFolder moves the
// process's current directory so that relative names have a known base. That directory is shared
// by the whole process, so an InFolder has to live as long as the calls that depend on it, and its
// destructor puts the old one back.
std::string CurrentDirectory()
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, buffer);
    return Utf8(buffer, length);
}

// The current directory changed for one test.
class InFolder {
public:
    // Old is initialised before the body runs, so it holds the directory from before the change.
    explicit InFolder(const std::string& folder) : Old(CurrentDirectory()) { SetCurrentDirectoryW(Wide(folder).c_str()); }
    ~InFolder() { SetCurrentDirectoryW(Wide(Old).c_str()); }

private:
    std::string Old;
};
}  // namespace

TEST(FullPath, relative_names_dots_and_drives)
{
    const std::string folder = MakeFolder("full");
    InFolder inside(folder);
    // The test creates none of these names, so a path is resolved without its file being there.
    // Forward slashes turn into backslashes, and a trailing delimiter is kept.
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"C:", "C:"},  // a bare drive stays the drive
        {"C:\\", "C:\\"},
        {"a.mvg", folder + "\\a.mvg"},
        {"sub\\..\\b.mvg", folder + "\\b.mvg"},
        {".\\sub\\", folder + "\\sub\\"},
        {"sub/c.mvg", folder + "\\sub\\c.mvg"},
        {"C:\\x\\y\\..\\z", "C:\\x\\z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFullPath(c.path), c.expected) << "[" << c.path << "]";
}

TEST(FullPath, short_names_become_long_ones)
{
    const std::string folder = MakeFolder("A folder with a long name");
    WriteFile(folder + "\\Some long picture name.bmp", "BM");
    wchar_t shortName[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(Wide(folder + "\\Some long picture name.bmp").c_str(), shortName, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::string shortPath = Utf8(shortName, length);
    // Without a tilde the system handed back the long name unchanged, and the comparison below
    // would prove nothing.
    ASSERT_NE(shortPath.find('~'), std::string::npos) << shortPath;
    EXPECT_EQ(GetFullPath(shortPath), folder + "\\Some long picture name.bmp");
    // The tilde makes this look like a short name, but nothing on the disk answers to it.
    EXPECT_EQ(GetLongPath("C:\\no~such\\file"), "C:\\no~such\\file") << "a failed lookup keeps the path";
}

TEST(SamePath, letter_case_relative_forms_and_unfit_characters)
{
    const std::string folder = MakeFolder("Same \xc3\x89t\xc3\xa9");  // "Same Été"
    WriteFile(folder + "\\Game.mvg", "x");
    InFolder inside(folder);
    // Relative and absolute forms match, and a trailing delimiter makes no difference. Names with
    // * or ? are not the same path even when both texts are equal, since they can't name a file.
    // The row with the dots relies on MakeFolder putting both folders below one parent.
    const struct {
        std::string first;
        std::string second;
        bool same;
    } cases[] = {
        {folder + "\\Game.mvg", folder + "\\GAME.MVG", true},
        // The file system ignores the case of every letter, accented ones too.
        {folder + "\\Game.mvg", MakeFolder("unused") + "\\..\\Same \xc3\x89T\xc3\x89\\game.mvg", true},
        {"Game.mvg", folder + "\\Game.mvg", true},
        {folder, folder + "\\", true},
        {folder + "\\Game.mvg", folder + "\\Game2.mvg", false},
        {folder + "\\*.mvg", folder + "\\*.mvg", false},
        {"a?", "a?", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSamePath(c.first, c.second), c.same) << c.first << " | " << c.second;
}

TEST(SystemFolders, the_prefix_folders_with_a_trailing_delimiter)
{
    const std::string profile = Environment("USERPROFILE");
    const std::string appData = Environment("APPDATA");
    const std::string programFiles = Environment("ProgramFiles");
    ASSERT_FALSE(profile.empty());
    // The folders are looked up while the table is built; the expected side comes from the
    // environment, not from the functions under test.
    const struct {
        std::string found;
        std::string expected;
    } cases[] = {
        {GetDesktopPath(), profile + "\\Desktop\\"},
        {GetPicturesPath(), profile + "\\Pictures\\"},
        {GetProgramLinksPath(), appData + "\\Microsoft\\Windows\\Start Menu\\Programs\\"},
        {GetProgramFilesPath(), programFiles + "\\"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(IsSamePath(c.found, c.expected)) << c.found << " | " << c.expected;
        // This has to stop the test, because back() on an empty string is undefined.
        ASSERT_FALSE(c.found.empty());
        EXPECT_EQ(c.found.back(), '\\');
        EXPECT_NE(Attributes(c.found) & FILE_ATTRIBUTE_DIRECTORY, 0u) << c.found;
    }
    // An unknown number gives an empty text, not an exception.
    EXPECT_EQ(GetSystemDirectoryPath(0x7FFF), "") << "an unknown folder";
}

TEST(SystemFolders, an_account_that_may_not_install_for_all_users_gets_its_own_program_folder)
{
    // Taken before the refusal below begins, because the same call then gives a different folder.
    const std::string machineWide = GetProgramFilesPath();
    MachineInstallsRefused refused;
    ASSERT_TRUE(refused.Active());
    const std::string own = GetProgramFilesPath();
    EXPECT_TRUE(IsSamePath(own, Environment("LOCALAPPDATA") + "\\Programs\\")) << own;
    EXPECT_NE(Attributes(own) & FILE_ATTRIBUTE_DIRECTORY, 0u) << own;
    EXPECT_FALSE(IsSamePath(own, machineWide));
}

TEST(SystemFolders, a_missing_folder_is_made)
{
    // The favourites: a folder of the profile that Wine does not link into the home.
    constexpr int32_t Favorites = 0x06;
    const std::string favorites = GetSystemDirectoryPath(Favorites);
    ASSERT_FALSE(favorites.empty());
    // RemoveDirectoryW deletes only an empty folder, so a profile with favourites in it fails here
    // and loses nothing.
    ASSERT_TRUE(RemoveDirectoryW(Wide(favorites).c_str())) << "the fresh prefix's favourites are empty";
    ASSERT_EQ(Attributes(favorites), INVALID_FILE_ATTRIBUTES);
    // One call has to do both: return the same path as before and put the folder back, which the
    // next line looks for.
    EXPECT_EQ(GetSystemDirectoryPath(Favorites), favorites);
    EXPECT_NE(Attributes(favorites), INVALID_FILE_ATTRIBUTES);
}

TEST(TempFolder, the_users_temporary_folder_without_a_trailing_delimiter)
{
    const std::string temporary = GetTempFolder();
    ASSERT_FALSE(temporary.empty());
    EXPECT_NE(temporary.back(), '\\');
    // The two texts may differ in letter case or a trailing delimiter, so they are compared as
    // paths.
    EXPECT_TRUE(IsSamePath(temporary, Environment("TEMP"))) << temporary;
    EXPECT_NE(Attributes(temporary) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

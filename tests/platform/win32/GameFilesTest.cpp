// Where the game keeps its files on Windows, and the durable replacement of a file.
#include "core/error/Err.h"
#include "core/store/StoreFile.h"
#include "platform/FileReplacement.h"
#include "platform/GameFolders.h"
#include "platform/win32/WideText.h"

#include "WindowsTestSupport.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace WindowsTest;

namespace {
// Counts files and folders, hidden ones included, one level deep. A folder that cannot be searched
// also counts as 0, so a count of 0 does not by itself prove that the folder exists.
size_t EntryCount(const std::string& folder)
{
    size_t count = 0;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(FileCallPath(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const std::wstring name = found.cFileName;
        // The condition adds 1 for a real entry and 0 for the folder's own two dot entries.
        count += name != L"." && name != L"..";
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}
}  // namespace

TEST(GameFolders, a_writable_program_folder_keeps_everything_beside_the_program)
{
    const std::string folder = MakeFolder("game-beside \xce\xbb");
    const TGameFolders folders = GetGameFoldersFor(folder);
    EXPECT_EQ(folders.Config, folder + "\\");
    EXPECT_EQ(folders.Data, folder + "\\");
    EXPECT_EQ(folders.Shared, folder + "\\");
    EXPECT_EQ(EntryCount(folder), 0u) << "the write test leaves nothing behind";
    // The uninstall deletes the program's folder: the best results live in the profile.
    EXPECT_EQ(folders.Results, Environment("LOCALAPPDATA") + "\\Mosavel\\");
    EXPECT_NE(Attributes(folders.Results) & FILE_ATTRIBUTE_DIRECTORY, 0u) << "made when missing";
}

TEST(GameFolders, a_folder_the_player_may_not_write_sends_the_files_to_the_application_data)
{
    const std::string missing = MakeFolder("game-elsewhere") + "\\not there";
    // A folder that does not exist stands in for one without write permission, which spares the
    // test any change of access rights.
    EXPECT_FALSE(IsWritableFolder(missing));
    const TGameFolders folders = GetGameFoldersFor(missing);
    EXPECT_EQ(folders.Config, Environment("APPDATA") + "\\Mosavel\\");
    EXPECT_EQ(folders.Data, Environment("LOCALAPPDATA") + "\\Mosavel\\");
    EXPECT_EQ(folders.Shared, missing + "\\") << "the help and read-me stay beside the program";
    // Here the data already goes to the profile, so the results share its folder instead of
    // getting one of their own.
    EXPECT_EQ(folders.Results, folders.Data);
    EXPECT_NE(Attributes(folders.Config) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_NE(Attributes(folders.Data) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(FileReplacement, a_file_is_replaced_whole_keeps_its_marks_and_takes_the_longest_name)
{
    // Chooses the platform's way of replacing files, so it comes before the first WriteWhole.
    InstallPlatformFileReplacement();
    const std::string folder = MakeFolder("replace");
    const std::string options = folder + "\\Mosavel.ini";
    WriteFile(options, "old");
    // The mark is put on the old file, so finding it after the write shows that it was carried
    // over to the new content.
    ASSERT_TRUE(SetFileAttributesW(Wide(options).c_str(), FILE_ATTRIBUTE_HIDDEN));
    StoreFile::WriteWhole(options, "[Main]\r\nnew\r\n");
    EXPECT_EQ(ReadFile(options), "[Main]\r\nnew\r\n");
    EXPECT_NE(Attributes(options) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(EntryCount(folder), 1u) << "no temporary file left";

    // 251 letters and the 4 characters of ".mvg" make 255, the longest name NTFS takes for one
    // entry. A temporary name made by adding a suffix to this one would be too long.
    const std::string longest = folder + "\\" + std::string(251, 'g') + ".mvg";
    StoreFile::WriteWhole(longest, "game");
    EXPECT_EQ(ReadFile(longest), "game");
    // The options file and the long-named one, with no temporary file from either write.
    EXPECT_EQ(EntryCount(folder), 2u);
}

TEST(FileReplacement, a_file_in_a_missing_folder_fails_at_its_creation)
{
    InstallPlatformFileReplacement();
    const std::string folder = MakeFolder("replace-missing");
    EXPECT_THROW(StoreFile::WriteWhole(folder + "\\none\\Mosavel.ini", "x"), TRaisedErr);
    // rfind with position 0 can match at the start alone, so this tests for a prefix: 0 when the
    // text begins so, npos otherwise.
    EXPECT_EQ(Err.Description.rfind("Cannot create file", 0), 0u) << Err.Description;
    // This code says that a folder on the way is missing; a missing file in an existing folder
    // would give ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(Err.SystemErrorCode, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(EntryCount(folder), 0u);
}

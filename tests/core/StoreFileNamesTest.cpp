// File names outside ASCII reach the file system as the names they are (UTF-8 texts), on
// every system: a player's folder may be called anything.
#include "core/install/InstallRules.h"
#include "core/path/NativePath.h"
#include "core/store/StoreFile.h"
#include "ReliabilityFiles.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(StoreFileNames, files_in_folders_named_outside_ascii_are_written_found_and_read)
{
    Reliability::TScratchFolder scratch;
    ASSERT_TRUE(scratch.IsValid());
    const char* names[] = {"Jos\xc3\xa9", "\xce\xbb\xe5\x90\x8d", "\xd0\x96 games"};  // José, Greek and CJK, Cyrillic
    for (const char* name : names) {
        // The cast to char8_t marks the bytes as UTF-8. From a plain char string the path would be
        // read in the system's own narrow encoding, which on Windows need not be UTF-8.
        const fs::path folder = scratch.Path() / fs::path(std::u8string(reinterpret_cast<const char8_t*>(name)));
        ASSERT_TRUE(fs::create_directory(folder)) << name;
        const std::string file = PathText(folder / u8"Mosavel.ini");
        StoreFile::WriteWhole(file, "[Main]\r\nA=1\r\n");
        EXPECT_TRUE(fs::exists(folder / u8"Mosavel.ini")) << "written under its own name: " << name;
        EXPECT_TRUE(StoreFile::PathExists(file)) << name;
        // A failed read becomes an empty text here, so it shows as a mismatch instead of a throw.
        EXPECT_EQ(StoreFile::ReadWhole(file).value_or(""), "[Main]\r\nA=1\r\n") << name;
        // The folder was new, so the one entry must be the ini file itself.
        EXPECT_EQ(Reliability::EntriesOf(folder).size(), 1u) << "no temporary file left: " << name;
    }
}

TEST(StoreFileNames, native_path_and_text_round_trip)
{
    for (const char* text : {"", "a.mvg", "Jos\xc3\xa9/\xce\xbb.mvg", "\xe5\x90\x8d"})
        EXPECT_EQ(PathText(NativePath(text)), text);
}

#ifdef _WIN32
TEST(ProtectedDirectories, windows_folders_are_matched_whatever_the_letter_case)
{
    // Protected in these cases are the drive root, the given home folder and its parent, with or
    // without a closing backslash; a folder deeper in the home is not. Letter case is folded
    // beyond ASCII too, as the bytes c3 89 and c3 a9 must match.
    const std::string home = "C:\\users\\Jos\xc3\xa9";
    const struct {
        const char* directory;
        bool isProtected;
    } cases[] = {
        {"C:\\", true},
        {"c:\\", true},
        {"C:\\users\\Jos\xc3\xa9", true},
        {"C:\\USERS\\JOS\xc3\x89\\", true},  // JOSÉ
        {"C:\\Users", true},
        {"C:\\users\\Jos\xc3\xa9\\AppData\\Local\\Programs\\Setup\\", false},
        {"C:\\Program Files\\Setup\\", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsProtectedDirectory(c.directory, {home}), c.isProtected) << c.directory;
}
#endif

// The error log's file through the wide calls, under Wine: created, appended to, emptied
// above its limit, in a folder named outside any code page, and the system's code when the
// folder is missing.

#include "core/error/SystemError.h"
#include "platform/LogFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
// Runs AppendToLogFile on real files in a folder that the fixture makes anew before a test and
// removes after it. Paths are built as fs::path, go to the function as UTF-8 strings, and the file
// is read back through the standard library. Limit is the largest old size in bytes that an append
// still keeps.
constexpr std::uintmax_t Limit = 10000;

// The char8_t string makes fs::path read the bytes as UTF-8; on Windows a plain char string would
// be read in the active code page.
fs::path Utf8Path(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8Text(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that can't be opened gives a marker text, so a failed comparison tells it from an
    // empty log.
    if (!file)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = fs::temp_directory_path() / Utf8Path("mosavel-log-file-\xC3\xBC-\xE6\x97\xA5\xE6\x9C\xAC-" +
                                                      std::string(::testing::UnitTest::GetInstance()
                                                                      ->current_test_info()
                                                                      ->name()));
        // Leftovers of a broken run must go first: create_directories returns false for a folder
        // that already exists, which would fail the assertion below.
        fs::remove_all(Folder);
        ASSERT_TRUE(fs::create_directories(Folder));
    }
    void TearDown() override { fs::remove_all(Folder); }

    fs::path Log() const { return Folder / "Errors.log"; }
    std::string LogText() const { return Utf8Text(Log()); }

    fs::path Folder;
};
}  // namespace

TEST_F(LogFile, entries_are_appended_to_a_log_in_a_folder_named_outside_the_code_page)
{
    ASSERT_TRUE(AppendToLogFile(LogText(), "FIRST\r\n", Limit));
    EXPECT_EQ(GetLastError(), SystemCode::Success);
    ASSERT_TRUE(AppendToLogFile(LogText(), "SECOND\r\n", Limit));
    EXPECT_EQ(ReadFile(Log()), "FIRST\r\nSECOND\r\n");
}

TEST_F(LogFile, log_above_the_limit_is_emptied_before_the_entry)
{
    // The old size alone is compared, without the entry: at 10000 bytes the text stays and the
    // file grows to 10007, at 10001 it is dropped.
    const struct {
        std::size_t size;
        bool kept;
    } cases[] = {{10001, false}, {10000, true}, {20000, false}, {0, true}};
    for (const auto& c : cases) {
        const std::string old(c.size, 'x');
        {
            // The inner block closes the stream, so the old content is written out before the
            // append measures the file.
            std::ofstream file(Log(), std::ios::binary | std::ios::trunc);
            file << old;
        }
        ASSERT_TRUE(AppendToLogFile(LogText(), "ENTRY\r\n", Limit)) << c.size;
        EXPECT_EQ(ReadFile(Log()), (c.kept ? old : std::string()) + "ENTRY\r\n") << c.size;
    }
}

TEST_F(LogFile, a_missing_folder_fails_with_the_system_code)
{
    EXPECT_FALSE(AppendToLogFile(Utf8Text(Folder / "missing" / "Errors.log"), "ENTRY\r\n", Limit));
    EXPECT_EQ(GetLastError(), SystemCode::PathNotFound);
    // The failed append must not create the folder on its way.
    EXPECT_FALSE(fs::exists(Folder / "missing"));
}

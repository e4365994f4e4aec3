// Files that no game wrote, through the stored text list: binary, full of zero bytes, with
// ten thousand sections, with lines of a megabyte, a hundred megabytes large. Each loads,
// reads as the rules say, and saves back whole. (The same files through the game window, and
// what the player is told, are in tests/ui/HostileGameFileTest.cpp.)
#include "ReliabilityFiles.h"

#include "core/store/StoredTextList.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Reliability;

namespace {
const std::string Crlf = "\r\n";

class HostileStoreFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.IsValid()); }

    // Loads the bytes as a list's file; the list stays for the reads of the test.
    void Load(const std::string& bytes)
    {
        WriteBytes(folder / "game.mvg", bytes);
        list = std::make_unique<TStoredTextList>(folder / "game.mvg");
        ASSERT_TRUE(list->Load());
    }

    int32_t ReadInt(const std::string& section, const std::string& key, int32_t minimum = INT32_MIN,
                    int32_t maximum = INT32_MAX)
    {
        int32_t value = -7;
        list->ReadInt(section, key, minimum, maximum, value);
        return value;
    }

    // The store saved unchanged: with no writes, the file rule gives these bytes.
    std::string SavedAgain()
    {
        EXPECT_TRUE(list->Save(folder / "saved.mvg", false));
        return ReadBytes(folder / "saved.mvg");
    }

    TScratchFolder folder;
    ScriptedDialogs user;
    std::unique_ptr<TStoredTextList> list;
};

std::string GameHeader()
{
    return "[MosavelGame]" + Crlf + "ColumnsCount=9" + Crlf + "MovesCount=12" + Crlf;
}

std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator() & 0xFF);
    return bytes;
}
}  // namespace

TEST_F(HostileStoreFile, binary_bytes_are_lines_like_any_other)
{
    // Zero bytes would cut the text short, so the binary runs here carry none.
    std::string bytes = RandomBytes(256 * 1024, 7);
    std::replace(bytes.begin(), bytes.end(), '\0', '\x01');
    Load(bytes + "\n" + GameHeader() + bytes);
    EXPECT_EQ(ReadInt("MosavelGame", "MovesCount"), 12);
    EXPECT_EQ(ReadInt("MosavelGame", "ColumnsCount", 5, 30), 9);
    EXPECT_TRUE(user.errors.empty());
    // Reading the saved file again gives the same store, byte for byte.
    const std::string saved = SavedAgain();
    Load(saved);
    EXPECT_EQ(SavedAgain(), saved);
}

TEST_F(HostileStoreFile, a_zero_byte_ends_the_text)
{
    Load(std::string(1024 * 1024, '\0'));
    EXPECT_EQ(SavedAgain(), "");
    Load(GameHeader() + std::string(1000, '\0') + "WrongMoves=5" + Crlf);
    EXPECT_EQ(ReadInt("MosavelGame", "MovesCount"), 12);
    EXPECT_EQ(ReadInt("MosavelGame", "WrongMoves"), -7);
    EXPECT_EQ(SavedAgain(), GameHeader() + Crlf);
    EXPECT_TRUE(user.errors.empty());
}

TEST_F(HostileStoreFile, ten_thousand_sections_are_kept_and_the_first_of_a_name_is_read)
{
    std::string bytes;
    for (int n = 0; n < 10000; ++n)
        bytes += "[Section" + std::to_string(n) + "]" + Crlf + "Key=" + std::to_string(n) + Crlf + Crlf;
    for (int n = 0; n < 5000; ++n)
        bytes += "[MosavelGame]" + Crlf + "MovesCount=" + std::to_string(n + 1) + Crlf + Crlf + "[Map]" + Crlf +
                 "C0=" + std::to_string(n % 7) + Crlf + Crlf;
    Load(bytes);
    EXPECT_EQ(ReadInt("Section9999", "Key"), 9999);
    EXPECT_EQ(ReadInt("mosavelgame", "movescount"), 1);
    EXPECT_EQ(ReadInt("Map", "C0"), 0);
    EXPECT_EQ(SavedAgain(), bytes);
    list->EraseSection("Map");  // the first one only
    EXPECT_EQ(ReadInt("Map", "C0"), 1);
}

TEST_F(HostileStoreFile, megabyte_lines_are_refused_or_kept_as_the_rules_say)
{
    const std::string megabyte(1024 * 1024, 'x');
    const std::string bytes = GameHeader() + "PictureTitle=/" + megabyte + Crlf + megabyte + "=1" + Crlf + "[" +
                              megabyte + "]" + Crlf + "Key=" + megabyte + Crlf + ";" + megabyte + Crlf;
    Load(bytes);
    std::string title = "/default.png";
    list->ReadText("MosavelGame", "PictureTitle", 259, title, true);
    EXPECT_EQ(title, "/default.png");
    EXPECT_EQ(user.ErrorDescriptions(), std::vector<std::string>{"Invalid length."});
    EXPECT_EQ(ReadInt("MosavelGame", megabyte), 1);
    std::string value;
    list->ReadText(megabyte, "Key", INT_MAX, value, true);
    EXPECT_EQ(value, megabyte);

    // The comment is gone; every other line, long as it is, is written back as it was.
    const std::string kept = bytes.substr(0, bytes.rfind(';'));
    const size_t secondSection = kept.find("[" + megabyte);
    EXPECT_EQ(SavedAgain(), kept.substr(0, secondSection) + Crlf + kept.substr(secondSection) + Crlf);
}

TEST_F(HostileStoreFile, hundred_megabyte_file_loads_and_saves_whole)
{
    std::string bytes = GameHeader() + Crlf + "[Map]" + Crlf + "C0=3" + Crlf + Crlf;
    const std::string line = "Value=" + std::string(90, 'v') + Crlf;
    std::string block = "[Filler]" + Crlf;
    while (block.size() < 1024 * 1024)
        block += line;
    block += Crlf;
    bytes.reserve(101 * 1024 * 1024);
    while (bytes.size() < 100 * 1024 * 1024)
        bytes += block;
    Load(bytes);
    EXPECT_EQ(ReadInt("MosavelGame", "MovesCount"), 12);
    EXPECT_EQ(ReadInt("Map", "C0"), 3);
    const std::string saved = SavedAgain();
    EXPECT_EQ(saved.size(), bytes.size());
    EXPECT_TRUE(saved == bytes);
    EXPECT_TRUE(user.errors.empty());
}

// Game and options files that no game wrote: binary, huge, full of zero bytes, with thousands
// of sections, with lines of a megabyte, with every number out of its limits. Each loads
// with the designed reports and nothing else: the load succeeds, every value stays within
// its limits, and a save writes the store back whole.
#include "ReliabilityFiles.h"

#include "core/store/StoredTextList.h"
#include "support/GameFileReads.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace Reliability;

namespace {
const std::string Crlf = "\r\n";

struct TLoadedGame {
    bool loaded = false;
    TGameFileState state;
    std::vector<ShownError> reports;
};

class HostileStoreFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.IsValid()); }

    // Loads the bytes as a game file, read the way the game reads one.
    TLoadedGame LoadGame(const std::string& bytes)
    {
        WriteBytes(folder / "game.mvg", bytes);
        ScriptedDialogs user;
        TLoadedGame game;
        list = std::make_unique<TStoredTextList>(folder / "game.mvg");
        list->OnLoad = TStoredTextListEvent(&game.state, &TGameFileState::ReadGame);
        game.loaded = list->Load();
        game.reports = user.errors;
        return game;
    }

    // The store saved unchanged: with no writes, the file rule gives these bytes.
    std::string SavedAgain()
    {
        ScriptedDialogs user;
        list->OnLoad = {};
        EXPECT_TRUE(list->Save(folder / "saved.mvg", false));
        EXPECT_TRUE(user.errors.empty());
        return ReadBytes(folder / "saved.mvg");
    }

    TScratchFolder folder;
    std::unique_ptr<TStoredTextList> list;
};

std::string GameHeader(const std::string& extra = {})
{
    return "[MosavelGame]" + Crlf + "ColumnsCount=9" + Crlf + "RowsCount=6" + Crlf + "ResultedColumns=9" + Crlf +
           "ResultedRows=4" + Crlf + "MovesCount=12" + Crlf + extra;
}

std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

size_t CountOf(const std::vector<ShownError>& reports, const std::string& description)
{
    return static_cast<size_t>(std::count_if(reports.begin(), reports.end(),
                                             [&](const ShownError& e) { return e.description == description; }));
}
}  // namespace

TEST_F(HostileStoreFile, binary_file_loads_as_defaults_without_a_report)
{
    // Zero bytes cut the text short, so the binary runs here carry none.
    std::string bytes = RandomBytes(256 * 1024, 7);
    std::replace(bytes.begin(), bytes.end(), '\0', '\x01');
    const TLoadedGame game = LoadGame(bytes);
    ASSERT_TRUE(game.loaded);
    EXPECT_TRUE(game.reports.empty());
    EXPECT_TRUE(game.state.SameGame(TGameFileState{}));

    // Game keys between binary runs are found: a line is a line whatever surrounds it.
    const TLoadedGame mixed = LoadGame(bytes + "\n" + GameHeader() + bytes);
    ASSERT_TRUE(mixed.loaded);
    EXPECT_EQ(mixed.state.ColumnsCount, 9);
    EXPECT_EQ(mixed.state.ResultedRows, 4);
    EXPECT_EQ(mixed.state.MovesCount, 12);
    EXPECT_TRUE(mixed.state.WithinLimits());
}

TEST_F(HostileStoreFile, zero_bytes_end_the_text)
{
    const TLoadedGame zeros = LoadGame(std::string(1024 * 1024, '\0'));
    ASSERT_TRUE(zeros.loaded);
    EXPECT_TRUE(zeros.reports.empty());
    EXPECT_TRUE(zeros.state.SameGame(TGameFileState{}));
    EXPECT_EQ(SavedAgain(), "");

    const TLoadedGame cut = LoadGame(GameHeader() + std::string(1000, '\0') + "WrongMoves=5" + Crlf);
    ASSERT_TRUE(cut.loaded);
    EXPECT_EQ(cut.state.MovesCount, 12);
    EXPECT_EQ(cut.state.WrongMoves, 0);
    EXPECT_EQ(SavedAgain(), GameHeader() + Crlf);
}

TEST_F(HostileStoreFile, ten_thousand_sections_are_kept_and_the_first_of_a_name_is_read)
{
    std::string bytes;
    for (int n = 0; n < 10000; ++n)
        bytes += "[Section" + std::to_string(n) + "]" + Crlf + "Key=" + std::to_string(n) + Crlf + Crlf;
    // Ten thousand copies of the game's own sections: only the first of each counts.
    for (int n = 0; n < 5000; ++n)
        bytes += "[MosavelGame]" + Crlf + "MovesCount=" + std::to_string(n + 1) + Crlf + Crlf + "[Map]" + Crlf +
                 "C0=" + std::to_string(n % 7) + Crlf + Crlf;
    const TLoadedGame game = LoadGame(bytes);
    ASSERT_TRUE(game.loaded);
    EXPECT_TRUE(game.reports.empty());
    EXPECT_EQ(game.state.MovesCount, 1);
    EXPECT_EQ(game.state.Cells[0][0].PieceColumn, 0);
    EXPECT_EQ(SavedAgain(), bytes);
}

TEST_F(HostileStoreFile, megabyte_lines_are_refused_or_kept_as_the_rules_say)
{
    const std::string megabyte(1024 * 1024, 'x');
    const std::string bytes = GameHeader("PictureTitle=/" + megabyte + Crlf) + megabyte + "=1" + Crlf + "[" +
                              megabyte + "]" + Crlf + "Key=" + megabyte + Crlf + ";" + megabyte + Crlf;
    const TLoadedGame game = LoadGame(bytes);
    ASSERT_TRUE(game.loaded);
    ASSERT_EQ(game.reports.size(), 1u);
    EXPECT_EQ(game.reports[0].description, "Invalid length.");
    EXPECT_NE(game.reports[0].contextText.find("\"PictureTitle\""), std::string::npos);
    EXPECT_EQ(game.state.PictureTitle, TGameFileState{}.PictureTitle);
    EXPECT_EQ(game.state.MovesCount, 12);

    // The comment is gone; every other line, long as it is, is written back as it was.
    const std::string saved = SavedAgain();
    EXPECT_EQ(saved, bytes.substr(0, bytes.rfind(";")).insert(bytes.find("[" + megabyte), Crlf) + Crlf);
}

TEST_F(HostileStoreFile, every_number_out_of_range_is_reported_once_and_keeps_its_default)
{
    std::string bytes = "[MosavelGame]" + Crlf + "ColumnsCount=4" + Crlf + "RowsCount=31" + Crlf +
                        "ResultedColumns=0" + Crlf + "ResultedRows=31" + Crlf + "MovesCount=-1" + Crlf +
                        "WrongMoves=-2147483648" + Crlf + Crlf + "[Map]" + Crlf;
    // The board keeps its default of 7 by 7; every cell names a piece outside it.
    for (int n = 0; n < 30 * 30; ++n)
        bytes += "C" + std::to_string(n) + "=" + std::to_string(n % 2 ? 7 : -1) + Crlf + "R" + std::to_string(n) +
                 "=$FFFFFFFF" + Crlf;
    const TLoadedGame game = LoadGame(bytes);
    ASSERT_TRUE(game.loaded);
    EXPECT_EQ(CountOf(game.reports, "Invalid limits."), 6u + 7u * 7u * 2u);
    EXPECT_EQ(game.reports.size(), 6u + 7u * 7u * 2u);
    for (const char* key : {"ColumnsCount", "RowsCount", "ResultedColumns", "ResultedRows", "MovesCount", "WrongMoves",
                            "C0", "R0", "C48", "R48"})
        EXPECT_EQ(std::count_if(game.reports.begin(), game.reports.end(),
                                [&](const ShownError& e) {
                                    return e.contextText.find("* Parameter 2: \"" + std::string(key) + "\"") !=
                                           std::string::npos;
                                }),
                  1)
            << key;
    EXPECT_TRUE(game.state.SameGame(TGameFileState{}));

    // Texts that are no numbers at all read as missing: the defaults, without a report.
    const TLoadedGame words = LoadGame("[MosavelGame]" + Crlf + "ColumnsCount=abc" + Crlf + "RowsCount=0x" + Crlf +
                                       "MovesCount=99999999999" + Crlf + "WrongMoves=12 " + Crlf);
    ASSERT_TRUE(words.loaded);
    EXPECT_TRUE(words.reports.empty());
    EXPECT_TRUE(words.state.SameGame(TGameFileState{}));
}

TEST_F(HostileStoreFile, hundred_megabyte_file_loads_and_saves_whole)
{
    // A played game at the top, then a hundred megabytes of sections of short lines.
    std::string bytes = GameHeader() + Crlf + "[Map]" + Crlf + "C0=3" + Crlf + Crlf;
    const std::string line = "Value=" + std::string(90, 'v') + Crlf;
    std::string block = "[Filler]" + Crlf;
    while (block.size() < 1024 * 1024)
        block += line;
    block += Crlf;
    bytes.reserve(101 * 1024 * 1024);
    while (bytes.size() < 100 * 1024 * 1024)
        bytes += block;

    const TLoadedGame game = LoadGame(bytes);
    ASSERT_TRUE(game.loaded);
    EXPECT_TRUE(game.reports.empty());
    EXPECT_EQ(game.state.MovesCount, 12);
    EXPECT_EQ(game.state.Cells[0][0].PieceColumn, 3);
    const std::string saved = SavedAgain();
    EXPECT_EQ(saved.size(), bytes.size());
    EXPECT_TRUE(saved == bytes);
}

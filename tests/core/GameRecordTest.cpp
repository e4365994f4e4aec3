// The game record without a window: what a file gives, what a record writes, and the rule
// that every text the game stores reads back as written.
#include "core/game/GameFileKeys.h"
#include "core/game/GameRecord.h"
#include "core/store/StoredTextList.h"
#include "core/text/CharacterCount.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include "core/path/NativePath.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Tests run game and option records through real files: a test writes raw bytes or saves a record,
// loads them back through TStoredTextList, and compares fields, bytes and reported errors. Load
// and Save bind the record's own Read or Write as the list's event, so that the list handles the
// file and the record handles its keys. The fixture owns one temporary folder per test and deletes
// it afterwards. RandomText supplies the texts for the round trips, while the StorableText test
// checks the rule itself without a file.
class GameRecordFiles : public ::testing::Test {
protected:
    GameRecordFiles()
    {
        // A new name of its own: create_directory is false for a name that exists already.
        std::random_device random;
        // The first folder actually created ends the loop; a name already taken leaves folder
        // empty and costs one of the 16 attempts.
        for (int attempt = 0; attempt < 16 && folder.empty(); ++attempt) {
            const fs::path candidate =
                fs::temp_directory_path() / ("mosavel-record-" + std::to_string(random()) + std::to_string(random()));
            if (fs::create_directory(candidate))
                folder = candidate;
        }
        // Fatal assertions return from the function and cannot be used in a constructor, so the
        // failure is added without one.
        if (folder.empty())
            ADD_FAILURE() << "no temporary folder";
    }
    ~GameRecordFiles() override { fs::remove_all(folder); }

    // Binary mode keeps each "\r\n" exactly as given. The unnamed stream is destroyed at the end
    // of its statement, so the bytes are in the file before the path is returned.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = PathText(folder / name);
        std::ofstream(NativePath(path), std::ios::binary) << bytes;
        return path;
    }
    // Reads in binary too, so that a comparison with the written text is byte for byte. A file
    // that cannot be opened gives an empty string.
    std::string Read(const std::string& path)
    {
        std::ifstream in(NativePath(path), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Works for any record with a Read method that fits the event. The record must outlive the
    // list, which holds a pointer to it during the load.
    template <class Record>
    bool Load(const std::string& path, Record& record)
    {
        TStoredTextList list(path);
        list.OnLoad = TStoredTextListEvent(&record, &Record::Read);
        return list.Load();
    }
    // Uses a new list that has loaded nothing, unlike the test with two maps, which saves through
    // a list already holding the file.
    template <class Record>
    bool Save(const std::string& path, Record& record)
    {
        TStoredTextList list(path);
        list.OnSave = TStoredTextListEvent(&record, &Record::Write);
        return list.Save(path, false);
    }

    // Empty means that no folder has been made yet; the constructor's loop depends on that.
    fs::path folder;
    ScriptedDialogs user;
};

// The documented beginning of a 7 x 4 game.
const std::string ExampleGame =
    "[MosavelGame]\r\nColumnsCount=7\r\nRowsCount=7\r\nLightGrid=FALSE\r\nPictureTitle=/Pics/Lake.jpg\r\n"
    "ResultedColumns=7\r\nResultedRows=4\r\nMovesCount=12\r\nWrongMoves=3\r\n\r\n"
    "[Map]\r\nC0=5\r\nR0=2\r\nFH0=FALSE\r\nFV0=TRUE\r\nC1=0\r\nR1=3\r\nFH1=TRUE\r\nFV1=TRUE\r\n\r\n";

// A random text of characters of one to four bytes, never a line break or a zero byte.
std::string RandomText(std::mt19937& random, size_t characters)
{
    // Besides the wider characters, the pieces include "=", "[", ";" and the space, which could be
    // mistaken for the file's own syntax or trimmed.
    static const char* const pieces[] = {"a", "Z", " ", "=", "[", ";", "/", "\xD0\x96", "\xC3\xA9", "\xE2\x82\xAC",
                                         "\xF0\x9F\x98\x80"};
    std::string text;
    // Counts characters, not bytes: three pieces can take from 3 to 12 bytes.
    for (size_t i = 0; i < characters; ++i)
        text += pieces[random() % std::size(pieces)];
    return text;
}
}  // namespace

TEST_F(GameRecordFiles, a_game_file_reads_whole_into_a_record_with_the_missing_cells_in_place)
{
    TGameRecord game;
    // Set beforehand so that the check below proves the load replaced an old title.
    game.PictureTitle = "previous.png";
    ASSERT_TRUE(Load(Write("Lake.mvg", ExampleGame), game));
    EXPECT_TRUE(user.errors.empty());
    EXPECT_EQ(game.ColumnsCount, 7);
    EXPECT_EQ(game.ResultedColumns, 7);
    EXPECT_EQ(game.ResultedRows, 4);
    EXPECT_EQ(game.MovesCount, 12);
    EXPECT_EQ(game.WrongMoves, 3);
    EXPECT_EQ(game.PictureTitle, "/Pics/Lake.jpg");
    EXPECT_EQ(game.Map[0][0], (TMapCell{5, 2, false, true}));
    EXPECT_EQ(game.Map[1][0], (TMapCell{0, 3, true, true}));
    // Cells are numbered row by row: with 7 columns, n = 9 is column 2, row 1. The file gives only
    // cells 0 and 1, so the other 26 must hold their own piece, unflipped.
    for (int n = 2; n < 28; ++n)
        EXPECT_EQ(game.Map[n % 7][n / 7], (TMapCell{n % 7, n / 7, false, false})) << "cell " << n;
}

TEST_F(GameRecordFiles, a_record_and_a_piece_map_exchange_the_board_and_nothing_else)
{
    TPieceMap board;
    board.ResultedColumns = 3;
    board.ResultedRows = 2;
    board.MovesCount = 4;
    // Column 2, row 1 is the last cell of a 3 x 2 board, so a copy that stops one short would miss
    // it.
    board.Map[2][1] = {0, 0, true, false};
    TGameRecord game;
    game.TakeFrom(board);

    // Modified and DragColumn get values of their own here, so that ApplyTo overwriting them would
    // show below.
    TPieceMap other;
    other.Modified = true;
    other.DragColumn = 1;
    other.Map[3][0] = {9, 9, true, true};  // outside the board: kept
    game.ApplyTo(other);
    EXPECT_EQ(other.Map[2][1], (TMapCell{0, 0, true, false}));
    EXPECT_EQ(other.Map[3][0], (TMapCell{9, 9, true, true}));
    EXPECT_EQ(other.MovesCount, 4);
    EXPECT_EQ(other.ResultedColumns, 3);
    EXPECT_TRUE(other.Modified);
    EXPECT_EQ(other.DragColumn, 1);
}

TEST_F(GameRecordFiles, a_save_replaces_every_map_of_the_file_so_the_game_reads_back)
{
    // A file with two maps: the first is read, so after a save the second must not be.
    const std::string path = Write("Two maps.mvg", ExampleGame + "[Map]\r\nC0=6\r\n\r\n");
    TGameRecord game;
    ASSERT_TRUE(Load(path, game));
    // This list loads the file first and so holds both maps when it saves; writing over the first
    // alone would leave C0=6 behind.
    TStoredTextList list(path);
    ASSERT_TRUE(list.Load());
    list.OnSave = TStoredTextListEvent(&game, &TGameRecord::Write);
    ASSERT_TRUE(list.Save(false));
    TGameRecord readBack;
    ASSERT_TRUE(Load(path, readBack));
    EXPECT_TRUE(readBack.SameGame(game));
    // The first and the last "[Map]" are at the same position only if no second one is left.
    EXPECT_EQ(Read(path).find("[Map]"), Read(path).rfind("[Map]"));
}

TEST(StorableText, line_breaks_zero_bytes_and_overlong_texts_cannot_be_stored)
{
    // As many letters as the limit allows but twice as many bytes, which shows that the limit
    // counts characters.
    std::string longestTwoByte;
    for (int i = 0; i < GameFileLimit::MaxPathLength; ++i)
        longestTwoByte += "\xD0\x96";
    // The text with a zero byte is built with its length, 8, because a plain literal would end at
    // the zero.
    const struct {
        const char* name;
        std::string text;
        bool storable;
    } cases[] = {
        {"an empty text", "", true},
        {"a plain path", "/home/anna/Pictures/Lake.jpg", true},
        {"a line feed", "/home/anna/a\nb.png", false},
        {"a carriage return", "/home/anna/a\rb.png", false},
        {"a zero byte", std::string("/a\0b.png", 8), false},
        {"the longest text", std::string(size_t(GameFileLimit::MaxPathLength), 'p'), true},
        {"one character more", std::string(size_t(GameFileLimit::MaxPathLength) + 1, 'p'), false},
        {"the longest text in two-byte letters", longestTwoByte, true},
        {"one two-byte letter more", longestTwoByte + "\xD0\x96", false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(IsStorableText(test.text), test.storable) << test.name;
    // Two, three, four and one bytes: ten bytes, four characters.
    EXPECT_EQ(CountCharacters("\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80x"), 4u);
    EXPECT_EQ(CountCharacters("\x80\x80"), 0u);  // stray continuation bytes start nothing
}

// Every text the game stores, at every length up to its limit and in letters of any width,
// reads back as written, without a report.
TEST_F(GameRecordFiles, every_storable_text_the_files_hold_reads_back_as_written)
{
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(14);
    const size_t lengths[] = {0, 1, 120, 259, 260, 1000, size_t(GameFileLimit::MaxPathLength)};
    for (const size_t length : lengths)
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(length);
            // The slash counts as one character, so length - 1 random ones follow. Length 0 is
            // handled apart, since 0 - 1 would wrap around to a huge size_t.
            std::string picture = "/" + RandomText(random, length == 0 ? 0 : length - 1);
            if (length == 0)
                picture.clear();
            ASSERT_TRUE(IsStorableText(picture));
            TGameRecord game;
            game.PictureTitle = picture;
            game.ResultedColumns = game.ResultedRows = 1;
            const std::string gamePath = PathText(folder / "game.mvg");
            ASSERT_TRUE(Save(gamePath, game));
            TGameRecord gameBack;
            // With an empty picture, this default must still be replaced by the stored empty text.
            gameBack.PictureTitle = "default";
            ASSERT_TRUE(Load(gamePath, gameBack));
            EXPECT_EQ(gameBack.PictureTitle, picture);

            TOptionsRecord options;
            options.PictureTitle = picture;
            // At least two characters, even for lengths 0 and 1, so this title is never empty;
            // from 2 upwards it has exactly the given length.
            options.LastGameTitle = "/" + RandomText(random, std::max<size_t>(length, 2) - 1);
            const std::string optionsPath = PathText(folder / "Mosavel.ini");
            ASSERT_TRUE(Save(optionsPath, options));
            TOptionsRecord optionsBack;
            optionsBack.LastGameTitle = "default";
            ASSERT_TRUE(Load(optionsPath, optionsBack));
            EXPECT_EQ(optionsBack.PictureTitle, options.PictureTitle);
            EXPECT_EQ(optionsBack.LastGameTitle, options.LastGameTitle);
            // The message is evaluated only when the assertion fails, and then errors has a front
            // element.
            ASSERT_TRUE(user.errors.empty()) << user.errors.front().description;
        }
}

TEST_F(GameRecordFiles, a_name_that_would_not_read_back_is_not_written)
{
    const std::string path = Write("Kept.mvg", ExampleGame);
    TGameRecord game;
    game.ResultedColumns = game.ResultedRows = 1;
    // Written as it is, the line feeds would end the title early and start a map section of their
    // own.
    game.PictureTitle = "/pictures/a\n[Map]\nC0=9.png";
    EXPECT_FALSE(Save(path, game));
    EXPECT_EQ(user.ErrorDescriptions(), std::vector<std::string>{"Failed to save file."});
    // A refused save must leave the earlier file untouched, down to the byte.
    EXPECT_EQ(Read(path), ExampleGame);

    TOptionsRecord options;
    // One character over the limit; the options record keeps to the same rule as the game record.
    options.LastGameTitle = std::string(size_t(GameFileLimit::MaxPathLength) + 1, 'g');
    const std::string optionsPath = Write("Mosavel.ini", "[MosavelGame]\r\nAllowFlip=TRUE\r\n\r\n");
    EXPECT_FALSE(Save(optionsPath, options));
    EXPECT_EQ(Read(optionsPath), "[MosavelGame]\r\nAllowFlip=TRUE\r\n\r\n");
}

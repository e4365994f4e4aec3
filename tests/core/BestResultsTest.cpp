// The best results file: the better-result rule, a round trip through the file, and damaged
// files set aside, never lost.
#include "core/results/BestResults.h"
#include "ReliabilityFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// Two different picture hashes of 64 hexadecimal digits each. The damage test below shows that a
// text such as "xyz" is refused in their place.
const std::string HashA(64, 'a');
const std::string HashB = std::string(63, '0') + "1";

// Builds a result from the values the tests vary; the fourth value is 0 in each of them. The
// default date ends in .5, which a double holds exactly, so comparing for equality is sound.
TResult Result(int64_t ms, int32_t moves, int32_t wrong = 0, double date = 46000.5)
{
    return {ms, moves, wrong, 0, date};
}

// Gives each test a scratch folder of its own and the path of a results file in it. The file
// itself is not created, so a test starts with none until it writes or saves one.
class BestResultsFile : public ::testing::Test {
protected:
    BestResultsFile()
    {
        // ADD_FAILURE notes the failure and goes on; the fatal ASSERT macros return from the
        // function and cannot be used in a constructor.
        if (!scratch.IsValid())
            ADD_FAILURE() << "no temporary folder";
        folder = scratch.Path();
        path = (folder / BestResultsFileName).string();
    }

    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next line reads it. Binary mode keeps \r\n as written, here and in ReadFile.
    void WriteFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string ReadFile(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    Reliability::TScratchFolder scratch;
    fs::path folder;
    std::string path;
};

TEST(BestResults, a_result_is_a_new_best_by_time_then_moves_then_wrong_moves)
{
    // The order of the games matters, as each is measured against the best so far: 90000 ms with
    // 40 moves, then 80000 with 50, then 80000 with 45. The slower game has only 30 moves and
    // still loses, because time is compared first. An equal result is no new best.
    const struct {
        const char* name;
        TResult result;
        bool newBest;
    } games[] = {
        {"the first game", Result(90000, 40), true},
        {"slower", Result(95000, 30), false},
        {"faster", Result(80000, 50), true},
        {"as fast with fewer moves", Result(80000, 45), true},
        {"as fast, as many moves, more wrong", Result(80000, 45, 3), false},
        {"the same again", Result(80000, 45), false},
    };
    // Neither Load nor Save is called here, so the file name plays no part.
    TBestResults results("unused");
    const TResultKey key{HashA, 5, 4, false};
    int games_played = 0;
    for (const auto& game : games) {
        EXPECT_EQ(results.Record(key, "/pictures/lake.jpg", game.result), game.newBest) << game.name;
        ++games_played;
        ASSERT_NE(results.Find(key), nullptr);
        // The latest result and the count of games follow each game, also one that is no new best.
        EXPECT_EQ(results.Find(key)->Latest, game.result) << game.name;
        EXPECT_EQ(results.Find(key)->Games, games_played);
    }
    EXPECT_EQ(results.Find(key)->Best, Result(80000, 45));
    // Another board of the same picture, or the same board with flipping, has records of its own.
    EXPECT_TRUE(results.Record({HashA, 5, 4, true}, "/pictures/lake.jpg", Result(99000, 60)));
    EXPECT_TRUE(results.Record({HashA, 6, 4, false}, "/pictures/lake.jpg", Result(99000, 60)));
    // The three are 5 x 4, 5 x 4 with flipping and 6 x 4, all of the same picture.
    EXPECT_EQ(results.Entries().size(), 3u);
}

TEST_F(BestResultsFile, results_read_back_as_saved_by_a_new_reader)
{
    TBestResults saved(path);
    // The name holds an equals sign between spaces, the character that separates key and value in
    // the file, so a reader that split the line at the wrong one would lose part of it.
    saved.Record({HashA, 5, 5, false}, "/pictures/lake = blue.jpg", Result(61000, 30, 2, 46012.25));
    saved.Record({HashB, 30, 1, true}, "/other/renamed.png", Result(3600000, 900, 400, 46013.75));
    // A slower second game on the same board makes Best and Latest differ and Games 2, so the
    // comparison below would notice if the two results were swapped or one were written twice.
    saved.Record({HashB, 30, 1, true}, "/other/renamed.png", Result(4000000, 950, 1, 46014.0));
    saved.Save();

    TBestResults read(path);  // as after a reinstall: only the file
    // Load returns the name of the file it set aside, so an empty optional means that nothing was
    // damaged.
    EXPECT_FALSE(read.Load());
    // Stops the test before the loop indexes entries that are not there.
    ASSERT_EQ(read.Entries().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read.Entries()[i].Key, saved.Entries()[i].Key);
        EXPECT_EQ(read.Entries()[i].PictureName, saved.Entries()[i].PictureName);
        EXPECT_EQ(read.Entries()[i].Best, saved.Entries()[i].Best);
        EXPECT_EQ(read.Entries()[i].Latest, saved.Entries()[i].Latest);
        EXPECT_EQ(read.Entries()[i].Games, saved.Entries()[i].Games);
    }
}

TEST_F(BestResultsFile, a_missing_file_is_no_results_and_no_damage)
{
    TBestResults results(path);
    EXPECT_FALSE(results.Load());
    EXPECT_TRUE(results.Entries().empty());
}

TEST_F(BestResultsFile, a_damaged_file_is_set_aside_whole_and_the_results_start_anew)
{
    // A valid text to damage, made in memory by Text(); the damaged copies below are each derived
    // from it.
    TBestResults good("unused");
    good.Record({HashA, 5, 5, false}, "/p.jpg", Result(1000, 10));
    const std::string valid = good.Text();
    // Replaces the first occurrence only. The text looked for must be in the valid one: otherwise
    // find gives npos and replace throws, which fails the test instead of letting an undamaged
    // text through.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = valid;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each case breaks one rule of the format. The garbage is given with its length because its
    // zero bytes would otherwise end the string early. The board of 31 columns is one past the 30
    // that the round trip above reads back. Doubling the valid text repeats a board although each
    // half is well formed.
    const struct {
        const char* name;
        std::string text;
    } damaged[] = {
        {"garbage bytes", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 17)},
        {"a foreign section", valid + "[Other]\r\nKey=1\r\n"},
        {"a hash that is none", replaced("Picture=" + HashA, "Picture=xyz")},
        {"a board of 31 columns", replaced("Columns=5", "Columns=31")},
        {"a negative time", replaced("BestMilliseconds=1000", "BestMilliseconds=-5")},
        {"a missing key", replaced("Games=1\r\n", "")},
        {"a key twice", replaced("Games=1\r\n", "Games=1\r\nGames=2\r\n")},
        {"the same board twice", valid + valid},
        {"a date that is no number", replaced("BestDate=", "BestDate=x")},
    };
    // The files set aside stay in the folder from case to case, so the number in the name grows:
    // the third damaged text ends up in ".damaged-3".
    int asideCount = 0;
    for (const auto& test : damaged) {
        SCOPED_TRACE(test.name);
        WriteFile(test.text);
        TBestResults results(path);
        const std::optional<std::string> aside = results.Load();
        ASSERT_TRUE(aside);
        ++asideCount;
        EXPECT_EQ(*aside, path + ".damaged-" + std::to_string(asideCount));
        EXPECT_EQ(ReadFile(*aside), test.text);  // kept byte for byte
        // Set aside means renamed, not copied: nothing is left at the original path.
        EXPECT_FALSE(fs::exists(path));
        EXPECT_TRUE(results.Entries().empty());
        // The next save starts the file anew, and it reads back.
        results.Record({HashB, 7, 7, false}, "/q.jpg", Result(2000, 20));
        results.Save();
        TBestResults again(path);
        EXPECT_FALSE(again.Load());
        EXPECT_EQ(again.Entries().size(), 1u);
        fs::remove(path);
    }
    // The valid text itself is no damage.
    WriteFile(valid);
    // Shows that the cases above fail because of their damage: if the base text were refused too,
    // they would pass without proving anything.
    TBestResults results(path);
    EXPECT_FALSE(results.Load());
    EXPECT_EQ(results.Entries().size(), 1u);
}
}  // namespace

// A file where an earlier version kept it (beside the program) moves to the user's folder once.
TEST_F(BestResultsFile, a_file_at_the_former_place_is_read_and_moved_only_when_the_new_place_has_none)
{
    // Only these two folders are made. The folder "gone" of the last case stays missing, which is
    // why its target cannot be written.
    fs::create_directories(folder / "program");
    fs::create_directories(folder / "user");
    const std::string former = (folder / "program" / BestResultsFileName).string();
    const std::string current = (folder / "user" / BestResultsFileName).string();
    const TResultKey key{HashA, 5, 4, false};
    // Both files hold the same board and differ only in moves, so the number read back tells which
    // one was loaded: 40 from the former place, 30 from the current.
    const auto fileWith = [&](int32_t moves) {
        return TBestResults::TextOf({{key, "/pictures/lake.jpg", Result(90000, moves), Result(90000, moves), 1}});
    };
    const std::string formerText = fileWith(40);
    const std::string currentText = fileWith(30);
    const struct {
        const char* name;
        bool currentPresent;
        std::string target;  // where the results are saved to
        int32_t movesRead;
        bool formerStays;
    } cases[] = {
        {"only the former file: read and moved", false, current, 40, false},
        {"both: the new one wins, the former is left alone", true, current, 30, true},
        {"the new place cannot be written: the former stays the file", false,
         (folder / "gone" / BestResultsFileName).string(), 40, true},
    };
    for (const auto& c : cases) {
        // Each case changes the files, by the move or by the save at its end, so both are put back
        // to a known state first.
        fs::remove(current);
        std::ofstream(former, std::ios::binary) << formerText;
        if (c.currentPresent)
            std::ofstream(current, std::ios::binary) << currentText;
        TBestResults results(c.target, former);
        EXPECT_FALSE(results.Load()) << c.name;
        ASSERT_NE(results.Find(key), nullptr) << c.name;
        EXPECT_EQ(results.Find(key)->Best.Moves, c.movesRead) << c.name;
        // Whether the former file is gone tells a move from a copy. Where it stays, its bytes must
        // be unchanged.
        EXPECT_EQ(fs::exists(former), c.formerStays) << c.name;
        if (c.formerStays) {
            EXPECT_EQ(ReadFile(former), formerText) << c.name;
        }
        // False for the last case only. There FileName() must name the former file, so that later
        // saves go to a place that works.
        const bool writable = c.target == current;
        EXPECT_EQ(results.FileName(), writable ? current : former) << c.name;
        if (writable) {
            // After a move the current file has the former one's bytes; where a current file was
            // already there, loading must not have rewritten it.
            EXPECT_EQ(ReadFile(current), c.currentPresent ? currentText : formerText) << c.name;
        }
        // The next game lands where the results now live, the old ones with it.
        results.Record({HashB, 3, 3, false}, "/pictures/sea.jpg", Result(5000, 9));
        results.Save();
        // Opened by one name only, without a former place, so both entries must come from that
        // single file: the old 5 x 4 board and the new 3 x 3 one.
        TBestResults again(results.FileName());
        EXPECT_FALSE(again.Load()) << c.name;
        EXPECT_EQ(again.Entries().size(), 2u) << c.name;
    }
}

TEST_F(BestResultsFile, a_damaged_file_at_the_former_place_is_set_aside_there_and_the_results_start_at_the_new)
{
    fs::create_directories(folder / "program");
    fs::create_directories(folder / "user");
    const std::string former = (folder / "program" / BestResultsFileName).string();
    const std::string current = (folder / "user" / BestResultsFileName).string();
    // A section whose picture hash is invalid, enough to make the whole file count as damaged. No
    // file is written at the current place, so Load turns to the former one.
    std::ofstream(former, std::ios::binary) << "[Result]\r\nPicture=not a hash\r\n";
    TBestResults results(current, former);
    const std::optional<std::string> aside = results.Load();
    ASSERT_TRUE(aside);
    // The name is built from the path where the damage was found, so the file stays in its own
    // folder and is not carried to the new place.
    EXPECT_EQ(*aside, former + ".damaged-1");
    EXPECT_EQ(ReadFile(*aside), "[Result]\r\nPicture=not a hash\r\n");
    EXPECT_FALSE(fs::exists(former));
    EXPECT_TRUE(results.Entries().empty());
    // Unlike a former file that cannot be moved, a damaged one does not keep the results at its
    // place: the next save goes to the current path.
    EXPECT_EQ(results.FileName(), current);
    EXPECT_FALSE(fs::exists(current)) << "nothing written before a game is recorded";
}

// The best results file: the better-result rule, a round trip through the file, copies of the
// game sharing the file, a later version's lines kept, and damaged files set aside, never lost.
#include "core/results/BestResults.h"
#include "ReliabilityFiles.h"
#include "core/error/Err.h"
#include "core/store/FileLock.h"

#include <gtest/gtest.h>

#include "core/path/NativePath.h"

#include <clocale>
#ifndef _WIN32
#include <locale.h>
#endif
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
const std::string HashA(64, 'a');
const std::string HashB = std::string(63, '0') + "1";

TResult Result(int64_t ms, int32_t moves, int32_t wrong = 0, double date = 46000.5)
{
    return {ms, moves, wrong, 0, date};
}

// GoogleTest makes a new fixture object for each test, so each has a scratch folder of its own,
// and `path` names a file that is not there until the test writes it.
class BestResultsFile : public ::testing::Test {
protected:
    BestResultsFile()
    {
        if (!scratch.IsValid())
            ADD_FAILURE() << "no temporary folder";
        folder = scratch.Path();
        path = PathText(folder / BestResultsFileName);
    }

    // Binary mode keeps the line ends as given on each system. The unnamed stream closes at the
    // end of the statement, so the text is in the file before the next statement reads it.
    void WriteFile(const std::string& text) { std::ofstream(NativePath(path), std::ios::binary) << text; }
    static std::string ReadFile(const std::string& name)
    {
        std::ifstream in(NativePath(name), std::ios::binary);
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
    // The order of the rows matters, as each game is judged against the best of those before it.
    // The best goes from 90000 ms to 80000 ms with 50 moves, then to 45 moves; the last two rows
    // leave it, since an equal result is not a better one.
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
    TBestResults results("unused");
    const TResultKey key{HashA, 5, 4, false};
    int games_played = 0;
    for (const auto& game : games) {
        EXPECT_EQ(results.Record(key, "/pictures/lake.jpg", game.result), game.newBest) << game.name;
        ++games_played;
        ASSERT_NE(results.Find(key), nullptr);
        EXPECT_EQ(results.Find(key)->Latest, game.result) << game.name;
        EXPECT_EQ(results.Find(key)->Games, games_played);
    }
    EXPECT_EQ(results.Find(key)->Best, Result(80000, 45));
    // Another board of the same picture, or the same board with flipping, has records of its own.
    EXPECT_TRUE(results.Record({HashA, 5, 4, true}, "/pictures/lake.jpg", Result(99000, 60)));
    // 99000 ms is slower than the 80000 ms on the first board, yet it is a new best here because
    // no game has this key. The six games above share one entry, so three entries result.
    EXPECT_TRUE(results.Record({HashA, 6, 4, false}, "/pictures/lake.jpg", Result(99000, 60)));
    EXPECT_EQ(results.Entries().size(), 3u);
}

// The name with " = " in it checks that a value may hold the sign that parts it from its key. The
// third game is slower than the second on the same board, so that entry is saved with a Best and a
// Latest that differ and with two games.
TEST_F(BestResultsFile, results_read_back_as_saved_by_a_new_reader)
{
    TBestResults saved(path);
    saved.Record({HashA, 5, 5, false}, "/pictures/lake = blue.jpg", Result(61000, 30, 2, 46012.25));
    saved.Record({HashB, 30, 1, true}, "/other/renamed.png", Result(3600000, 900, 400, 46013.75));
    saved.Record({HashB, 30, 1, true}, "/other/renamed.png", Result(4000000, 950, 1, 46014.0));
    saved.Save();

    TBestResults read(path);  // as after a reinstall: only the file
    EXPECT_FALSE(read.Load());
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
    // Apart from the garbage, each damaged text is made from this valid one by one change, so a
    // rejection can be traced to that change.
    TBestResults good("unused");
    good.Record({HashA, 5, 5, false}, "/p.jpg", Result(1000, 10));
    const std::string valid = good.Text();
    // Changes the first place where `from` stands. If the file's spelling changes and `from` is no
    // longer found, replace throws std::out_of_range, so a case cannot quietly test the unchanged
    // text.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = valid;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The garbage gives its length, 17, because it holds zero bytes: without it the string would
    // end after 8. Columns=05 still means 5 and is rejected for its spelling alone.
    const struct {
        const char* name;
        std::string text;
    } damaged[] = {
        {"garbage bytes", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 17)},
        {"a section without the empty line that ends it", valid + "[Other]\r\nKey=1\r\n"},
        {"a comment", "; mine\r\n" + valid},
        {"a value in a spelling the game never writes", replaced("Columns=5", "Columns=05")},
        {"a line that is no key", replaced("Games=1\r\n", "Games=1\r\nloose words\r\n")},
        {"a hash that is none", replaced("Picture=" + HashA, "Picture=xyz")},
        {"a board of 31 columns", replaced("Columns=5", "Columns=31")},
        {"a negative time", replaced("BestMilliseconds=1000", "BestMilliseconds=-5")},
        {"a missing key", replaced("Games=1\r\n", "")},
        {"a key twice", replaced("Games=1\r\n", "Games=1\r\nGames=2\r\n")},
        {"the same board twice", valid + valid},
        {"a date that is no number", replaced("BestDate=", "BestDate=x")},
    };
    // The files set aside stay in the folder from one case to the next, so the number in the name
    // climbs from 1 for the first case to 12 for the last.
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
        EXPECT_FALSE(fs::exists(NativePath(path)));
        EXPECT_TRUE(results.Entries().empty());
        // The next save starts the file anew, and it reads back.
        results.Record({HashB, 7, 7, false}, "/q.jpg", Result(2000, 20));
        results.Save();
        TBestResults again(path);
        EXPECT_FALSE(again.Load());
        EXPECT_EQ(again.Entries().size(), 1u);
        fs::remove(NativePath(path));
    }
    // The valid text itself is no damage.
    WriteFile(valid);
    TBestResults results(path);
    EXPECT_FALSE(results.Load());
    EXPECT_EQ(results.Entries().size(), 1u);
}
}  // namespace

// A file where an earlier version kept it (beside the program) moves to the user's folder once.
TEST_F(BestResultsFile, a_file_at_the_former_place_is_read_and_moved_only_when_the_new_place_has_none)
{
    fs::create_directories(folder / "program");
    fs::create_directories(folder / "user");
    const std::string former = PathText(folder / "program" / BestResultsFileName);
    const std::string current = PathText(folder / "user" / BestResultsFileName);
    const TResultKey key{HashA, 5, 4, false};
    const auto fileWith = [&](int32_t moves) {
        return TBestResults::TextOf({{key, "/pictures/lake.jpg", Result(90000, moves), Result(90000, moves), 1}});
    };
    const std::string formerText = fileWith(40);
    const std::string currentText = fileWith(30);
    // In the last case the folder "gone" is never created, so a file cannot be written there, and
    // the results must go on living at the former place.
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
         PathText(folder / "gone" / BestResultsFileName), 40, true},
    };
    for (const auto& c : cases) {
        fs::remove(NativePath(current));
        std::ofstream(NativePath(former), std::ios::binary) << formerText;
        if (c.currentPresent)
            std::ofstream(NativePath(current), std::ios::binary) << currentText;
        TBestResults results(c.target, former);
        EXPECT_FALSE(results.Load()) << c.name;
        ASSERT_NE(results.Find(key), nullptr) << c.name;
        EXPECT_EQ(results.Find(key)->Best.Moves, c.movesRead) << c.name;
        EXPECT_EQ(fs::exists(NativePath(former)), c.formerStays) << c.name;
        if (c.formerStays) {
            // This must come before the save further down, which in the third case writes to this
            // same file.
            EXPECT_EQ(ReadFile(former), formerText) << c.name;
        }
        const bool writable = c.target == current;
        EXPECT_EQ(results.FileName(), writable ? current : former) << c.name;
        if (writable) {
            EXPECT_EQ(ReadFile(current), c.currentPresent ? currentText : formerText) << c.name;
        }
        // The next game lands where the results now live, the old ones with it.
        results.Record({HashB, 3, 3, false}, "/pictures/sea.jpg", Result(5000, 9));
        results.Save();
        // Opened by its one name, without a former place, so both entries must be in that file
        // itself: the lake's, read at the start, and the sea's, recorded just now.
        TBestResults again(results.FileName());
        EXPECT_FALSE(again.Load()) << c.name;
        EXPECT_EQ(again.Entries().size(), 2u) << c.name;
    }
}

TEST_F(BestResultsFile, a_damaged_file_at_the_former_place_is_set_aside_there_and_the_results_start_at_the_new)
{
    fs::create_directories(folder / "program");
    fs::create_directories(folder / "user");
    const std::string former = PathText(folder / "program" / BestResultsFileName);
    const std::string current = PathText(folder / "user" / BestResultsFileName);
    std::ofstream(NativePath(former), std::ios::binary) << "[Result]\r\nPicture=not a hash\r\n";
    TBestResults results(current, former);
    const std::optional<std::string> aside = results.Load();
    ASSERT_TRUE(aside);
    EXPECT_EQ(*aside, former + ".damaged-1");
    EXPECT_EQ(ReadFile(*aside), "[Result]\r\nPicture=not a hash\r\n");
    EXPECT_FALSE(fs::exists(NativePath(former)));
    EXPECT_TRUE(results.Entries().empty());
    EXPECT_EQ(results.FileName(), current);
    EXPECT_FALSE(fs::exists(NativePath(current))) << "nothing written before a game is recorded";
}

namespace {
// Copies of the game on one results file, each reading it at its start, as two sign-ins of one
// profile do; the file's reader at the end must see every game exactly once.
TEST_F(BestResultsFile, copies_sharing_the_file_lose_no_record_and_count_no_game_twice)
{
    const TResultKey keys[] = {{HashA, 5, 4, false}, {HashA, 5, 4, true}, {HashB, 30, 1, false}};
    struct TExpected {
        int32_t games = 0;
        TResult best;
        TResult latest;
        std::string name;
    } expected[3];
    std::vector<std::unique_ptr<TBestResults>> copies;
    // All three load before any of them writes, so each starts from no file and learns of the
    // others' games later, through the file.
    for (int i = 0; i < 3; ++i) {
        copies.push_back(std::make_unique<TBestResults>(path));
        ASSERT_FALSE(copies.back()->Load());
    }
    std::mt19937 random(20240601);
    for (int step = 0; step < 300; ++step) {
        TBestResults& copy = *copies[random() % 3];
        switch (random() % 4) {
        case 0:  // a save without a new game: nothing counted again
            copy.Save();
            break;
        case 1: {  // a copy ends (saving what it has) and a new one reads the file, as a new start does
            auto& ended = copies[random() % 3];
            // Games recorded but not yet saved exist in this copy's memory alone, so it has to
            // save before it is replaced, or the tally would count games the file never got.
            // `ended` may be the object `copy` refers to, so `copy` is not to be used once it is
            // replaced.
            ended->Save();
            ended = std::make_unique<TBestResults>(path);
            ASSERT_FALSE(ended->Load());
            break;
        }
        default: {
            const std::size_t k = random() % 3;
            // The date grows by 0.01 a step, so the game played last has the latest date whatever
            // the order of the saves. A game recorded at step 10 (46000.10) and saved at step 50
            // must not become the latest over one played on the same board at step 40 (46000.40).
            const TResult result = Result(1000 + int64_t(random() % 5000), int32_t(random() % 90), 0, 46000 + step * 0.01);
            const std::string name = "/pictures/" + std::to_string(step) + ".jpg";
            // Recorded and saved at once, or recorded now and saved at a later step.
            if (random() % 2 == 0)
                copy.RecordAndSave(keys[k], name, result);
            else
                copy.Record(keys[k], name, result);
            TExpected& e = expected[k];
            // Until the first game e.best holds no played result and must not be compared.
            if (e.games == 0 || IsBetter(result, e.best))
                e.best = result;
            ++e.games;
            e.latest = result;
            e.name = name;
            break;
        }
        }
    }
    for (auto& copy : copies)
        copy->Save();
    TBestResults reader(path);
    ASSERT_FALSE(reader.Load());
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const TResultEntry* entry = reader.Find(keys[k]);
        ASSERT_NE(entry, nullptr);
        // Too few games would mean that one copy's save overwrote another's; too many, that a save
        // added games it had already written.
        EXPECT_EQ(entry->Games, expected[k].games);
        EXPECT_EQ(entry->Best, expected[k].best);
        EXPECT_EQ(entry->Latest, expected[k].latest);
        EXPECT_EQ(entry->PictureName, expected[k].name);
    }
}

TEST_F(BestResultsFile, a_copy_sees_the_records_of_the_other_and_judges_a_new_best_against_them)
{
    const TResultKey key{HashA, 5, 4, false};
    // Both copies read before any game is saved, so `second` knows of no record when its game
    // comes. By its own memory 60000 ms would be a first game and a new best; it has to take in
    // the file's 50000 ms before it judges.
    TBestResults first(path);
    TBestResults second(path);
    ASSERT_FALSE(first.Load());
    ASSERT_FALSE(second.Load());
    EXPECT_TRUE(first.RecordAndSave(key, "/a.jpg", Result(50000, 20)).NewBest);
    // The other copy has not seen that game: a slower one is no new best.
    EXPECT_FALSE(second.RecordAndSave(key, "/a.jpg", Result(60000, 20, 0, 46001)).NewBest);
    ASSERT_NE(second.Find(key), nullptr);
    EXPECT_EQ(second.Find(key)->Games, 2);
    EXPECT_EQ(second.Find(key)->Best, Result(50000, 20));
    EXPECT_EQ(second.Find(key)->Latest, Result(60000, 20, 0, 46001));
}
}  // namespace

// What a later version adds, a key inside an entry and a section of its own before, between and
// after the entries, is no damage: it is kept, in its place, through a save of this version.
TEST_F(BestResultsFile, sections_and_keys_of_a_later_version_survive_a_save)
{
    TBestResults earlier("unused");
    earlier.Record({HashA, 5, 4, false}, "/lake.jpg", Result(90000, 40));
    earlier.Record({HashB, 6, 6, true}, "/sea.jpg", Result(80000, 50));
    std::string text = earlier.Text();
    const std::string stars = "Stars=3\r\n";
    text.insert(text.find("Name=/lake.jpg\r\n"), stars);
    const std::string between = "[Trophies]\r\nFirst=TRUE\r\n\r\n";
    // The search starts at 1 to pass the [Result] at the very start of the text and find the
    // second entry's.
    text.insert(text.find("[Result]", 1), between);
    const std::string before = "[Format]\r\nVersion=3\r\n\r\n";
    const std::string after = "[Later]\r\nAnything=x = y\r\n\r\n";
    // The section in front is added last. Added first, it would move the first [Result] beyond
    // position 1, and `between` would land before the first entry instead of between the two.
    text = before + text + after;
    WriteFile(text);

    TBestResults results(path);
    ASSERT_FALSE(results.Load()) << "a later version's file was taken for a damaged one";
    ASSERT_EQ(results.Entries().size(), 2u);
    results.Record({HashA, 5, 4, false}, "/lake.jpg", Result(70000, 30, 0, 46500.5));
    results.Save();

    std::string expected = text;
    // Changes the first match, which lies in the lake's entry as that comes first; the sea's entry
    // has the same BestDate line and must keep it. ASSERT_NE leaves just the lambda, so the test
    // goes on after a miss.
    const auto replace = [&](const std::string& from, const std::string& to) {
        ASSERT_NE(expected.find(from), std::string::npos) << from;
        expected.replace(expected.find(from), from.size(), to);
    };
    replace("Games=1\r\nBestMilliseconds=90000\r\nBestMoves=40", "Games=2\r\nBestMilliseconds=70000\r\nBestMoves=30");
    replace("BestDate=46000.500000000\r\n", "BestDate=46500.500000000\r\n");
    replace("LatestMilliseconds=90000\r\nLatestMoves=40\r\nLatestWrongMoves=0\r\nLatestUndos=0\r\nLatestDate=46000.5",
            "LatestMilliseconds=70000\r\nLatestMoves=30\r\nLatestWrongMoves=0\r\nLatestUndos=0\r\nLatestDate=46500.5");
    EXPECT_EQ(ReadFile(path), expected);
}

// Another copy left a file that is not the game's: the save sets it aside whole, and this
// copy's results, none lost, start the file anew.
TEST_F(BestResultsFile, a_file_damaged_by_the_time_of_a_save_is_set_aside_and_no_result_is_lost)
{
    TBestResults results(path);
    ASSERT_FALSE(results.Load());
    results.Record({HashA, 5, 4, false}, "/lake.jpg", Result(90000, 40));
    WriteFile("not the game's");
    const std::optional<std::string> aside = results.Save();
    ASSERT_TRUE(aside);
    EXPECT_EQ(*aside, path + ".damaged-1");
    EXPECT_EQ(ReadFile(*aside), "not the game's");
    TBestResults reader(path);
    ASSERT_FALSE(reader.Load());
    ASSERT_EQ(reader.Entries().size(), 1u);
    EXPECT_EQ(reader.Entries()[0].Games, 1);
}

namespace {
// A lock that another copy holds for good.
class THeldElsewhere : public IFileLock {
public:
    // Takes the place of the installed lock for the life of the object. The destructor puts the
    // real one back even when a failed ASSERT leaves the test early, so later tests are not
    // refused the lock.
    THeldElsewhere() : Real(InstalledFileLock()) { InstallFileLock(this); }
    ~THeldElsewhere() override { InstallFileLock(Real); }
    TOutcome Lock(const std::string& path, int) override
    {
        Paths.push_back(path);
        return {nullptr, 32};
    }
    IFileLock* Real;
    std::vector<std::string> Paths;
};
}  // namespace

TEST_F(BestResultsFile, a_save_that_cannot_have_the_lock_fails_and_the_next_one_writes_what_it_kept)
{
    TBestResults results(path);
    ASSERT_FALSE(results.Load());
    results.Record({HashA, 5, 4, false}, "/lake.jpg", Result(90000, 40));
    {
        THeldElsewhere other;
        EXPECT_THROW(results.Save(), TRaisedErr);
        EXPECT_EQ(Err.SystemErrorCode, 32);
        ASSERT_EQ(other.Paths.size(), 1u);
        EXPECT_EQ(other.Paths[0], PathText(folder / ".BestResults.ini.lock")) << "hidden beside the file";
        EXPECT_FALSE(fs::exists(NativePath(path))) << "written without the lock";
    }
    // The real lock is back since the brace above. The game is not recorded again here, so finding
    // it in the file shows that the failed save kept it.
    results.Save();
    TBestResults reader(path);
    ASSERT_FALSE(reader.Load());
    ASSERT_EQ(reader.Entries().size(), 1u);
    EXPECT_EQ(reader.Entries()[0].Games, 1);
}

TEST_F(BestResultsFile, a_solved_game_whose_save_cannot_have_the_lock_is_kept_for_the_next_save)
{
    TBestResults results(path);
    ASSERT_FALSE(results.Load());
    {
        THeldElsewhere other;
        // RecordAndSave throws after the game has entered the results in memory: the entry is
        // there and counts as unsaved, although the caller got no answer on whether it was a new
        // best.
        EXPECT_THROW(results.RecordAndSave({HashA, 5, 4, false}, "/lake.jpg", Result(90000, 40)), TRaisedErr);
    }
    EXPECT_TRUE(results.HasUnsaved());
    ASSERT_EQ(results.Entries().size(), 1u);
    // The next solved game writes both.
    results.RecordAndSave({HashB, 7, 7, true}, "/sea.jpg", Result(120000, 80));
    EXPECT_FALSE(results.HasUnsaved());
    TBestResults reader(path);
    ASSERT_FALSE(reader.Load());
    ASSERT_EQ(reader.Entries().size(), 2u);
    EXPECT_EQ(reader.Entries()[0].Key, (TResultKey{HashA, 5, 4, false}));
    EXPECT_EQ(reader.Entries()[0].Best, Result(90000, 40));
}

namespace {
// The C library's number locale, as Qt sets it from the player's language, for a test's span:
// the thread's own where the system has it (setlocale's names leak in glibc).
class TNumberLocale {
public:
    explicit TNumberLocale(const char* name)
    {
#ifdef _WIN32
        // setlocale returns a pointer to a string that a later call may overwrite, so the name is
        // copied before the locale is changed.
        Before = std::setlocale(LC_NUMERIC, nullptr);
        Set = std::setlocale(LC_NUMERIC, name) != nullptr;
#else
        // With no base locale given, the categories outside LC_NUMERIC are those of "C". uselocale
        // then switches this thread alone and returns what it had before.
        Locale = newlocale(LC_NUMERIC_MASK, name, nullptr);
        Set = Locale != nullptr;
        if (Set)
            Before = uselocale(Locale);
#endif
    }
    ~TNumberLocale()
    {
#ifdef _WIN32
        std::setlocale(LC_NUMERIC, Before.c_str());
#else
        // When the locale does not exist nothing was switched, so there is nothing to undo.
        // Otherwise the thread leaves the locale before it is freed, since a locale in use must
        // not be.
        if (Set) {
            uselocale(Before);
            freelocale(Locale);
        }
#endif
    }
    bool Set = false;

private:
#ifdef _WIN32
    std::string Before;
#else
    locale_t Locale = nullptr;
    locale_t Before = nullptr;
#endif
};

const char* CommaLocale()
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "German_Germany.1252", "de-DE"}) {
        TNumberLocale trial(name);
        // An existing name is not enough: the decimal sign itself is checked, so that the test
        // really runs under a comma.
        if (trial.Set && std::localeconv()->decimal_point[0] == ',')
            return name;
    }
    return nullptr;
}
}  // namespace

// A file written under one language reads under another: the dates' decimal point is the
// file's own, and a comma an earlier version wrote under a comma locale reads too.
TEST_F(BestResultsFile, dates_read_and_write_alike_whatever_the_number_locale)
{
    TBestResults earlier("unused");
    earlier.Record({HashA, 5, 4, false}, "/lake.jpg", Result(90000, 40, 0, 46000.25));
    std::string text = earlier.Text();
    const std::string pointDate = "BestDate=46000.250000000\r\n";
    ASSERT_NE(text.find(pointDate), std::string::npos) << text;
    // Changes BestDate alone and leaves LatestDate with its point, so the file read first holds
    // both spellings.
    text.replace(text.find(pointDate), pointDate.size(), "BestDate=46000,250000000\r\n");
    // Its key has the name of one of the game's own, but in a foreign section; its comma must
    // survive the save that turns the other into a point.
    const std::string later = "[Later]\r\nBestDate=1,5\r\n\r\n";  // a later version's, left as it is
    WriteFile(text + later);
    const char* comma = CommaLocale();
    for (const char* locale : {"C", comma}) {
        if (!locale)
            continue;
        SCOPED_TRACE(locale);
        TNumberLocale numbers(locale);
        ASSERT_TRUE(numbers.Set);
        // The file is written once, before the loop, and saved in each pass. So the comma is read
        // under "C", and the comma locale then reads the points that the first pass wrote.
        TBestResults results(path);
        const std::optional<std::string> aside = results.Load();
        ASSERT_FALSE(aside) << "set aside as damaged: " << ReadFile(*aside);
        ASSERT_EQ(results.Entries().size(), 1u);
        EXPECT_DOUBLE_EQ(results.Entries()[0].Best.Date, 46000.25);
        EXPECT_DOUBLE_EQ(results.Entries()[0].Latest.Date, 46000.25);
        results.Save();
        const std::string written = ReadFile(path);
        EXPECT_NE(written.find("BestDate=46000.250000000\r\n"), std::string::npos) << written;
        EXPECT_EQ(written.find("46000,"), std::string::npos) << written;
        EXPECT_NE(written.find(later), std::string::npos) << written;
    }
    // Asked at the end, so the round under "C" has been checked before the test reports itself
    // skipped.
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma here: read and written under C only";
}

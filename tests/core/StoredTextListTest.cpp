/*
 * Exercises a list of sections with key=value lines against real files in a fresh folder for each
 * test. Load reads the file into a store and then runs OnLoad, where the Read methods fill the
 * owner's variables; Save runs OnSave, where the Write methods change the store, and then replaces
 * the file. TOwner records these callbacks and runs the test's own lambdas inside them, while
 * ScriptedDialogs answers questions and collects error reports. Failures are checked through those
 * reports, the shared Err context and the bytes left on disk. The last two tests use the boolean
 * text and the store directly, without a list.
 */
#include "core/error/Err.h"
#include "core/error/SystemError.h"
#include "core/store/BoolText.h"
#include "core/store/StoredTextList.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include "core/path/NativePath.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {
// Binary mode keeps CR and LF as they are on disk, so comparisons are exact. A file that cannot be
// opened gives an empty string, the same as an empty file, so a test that cares must check
// existence itself.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(NativePath(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces the whole file. The stream closes on return, so a Load that follows sees all the bytes.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The owner of a list: counts its callbacks and runs what a test puts in them.
struct TOwner {
    // One entry for each callback, in the order they ran.
    std::vector<std::string> calls;
    // May be left empty: the callback is then recorded and does nothing more.
    std::function<void(TStoredTextList&)> reading;
    std::function<void(TStoredTextList&)> writing;
    ScriptedDialogs* user = nullptr;
    // How many errors had been reported at the moment OnLoadFailed ran, which tells whether the
    // callback came before or after the report.
    size_t reportsWhenLoadFailed = 0;

    // The recorded text depends on Loading, so one comparison shows both that the callback ran and
    // that the flag was set during it.
    void ReadValues(TStoredTextList& list)
    {
        calls.push_back(list.Loading ? "OnLoad while loading" : "OnLoad");
        if (reading)
            reading(list);
    }
    void WriteValues(TStoredTextList& list)
    {
        calls.push_back("OnSave");
        if (writing)
            writing(list);
    }
    void LoadFailed()
    {
        calls.push_back("OnLoadFailed");
        reportsWhenLoadFailed = user ? user->errors.size() : 0;
    }
    // The events refer to this object, so the owner has to outlive the list's use of them. In the
    // fixture the owner is a member and the lists are locals of the test body.
    void Attach(TStoredTextList& list)
    {
        list.OnLoad = TStoredTextListEvent(this, &TOwner::ReadValues);
        list.OnSave = TStoredTextListEvent(this, &TOwner::WriteValues);
        list.OnLoadFailed = TLoadFailedEvent(this, &TOwner::LoadFailed);
    }
};

// Gives each test an empty folder, scripted dialogs and an owner. The owner is not attached by
// itself: a test that wants callbacks calls Attach on its list.
class StoredTextListTest : public ::testing::Test {
protected:
    fs::path folder;
    ScriptedDialogs user;
    TOwner owner;

    void SetUp() override
    {
        // Err is shared by the whole process, so it is cleared before and after each test;
        // otherwise a check of its fields could see an earlier test's failure.
        Err.Reset();
        std::random_device random;
        folder = fs::temp_directory_path() / ("mosavel-store-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(folder);
        // Open to other users, so that a child process without privileges can reach it.
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        owner.user = &user;
    }
    void TearDown() override
    {
        // With an error code these calls do not throw, so a folder that resists removal does not
        // stop the teardown.
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
        Err.Reset();
    }

    // The list takes file names as text; NativePath turns them back into a path for the file
    // system calls.
    std::string PathOf(const std::string& name) const { return PathText(folder / name); }

    // Files left in the folder, so that a failed save can be shown to leave no temporary file.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(PathText(entry.path().filename()));
        // A directory is listed in no fixed order, so the names are sorted before tests compare
        // them with an exact vector.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Its lines are parsing cases: names that differ only in case, blanks around the equals sign,
// several number forms, and a second section s hidden behind S. Tests of refused or failed saves
// also use it as the old content that must survive byte for byte.
const std::string GameText =
    "[S]\r\n"
    "A=1\r\n"
    "a=2\r\n"
    "Key = 5\r\n"
    "Path=a=b\r\n"
    "no equals sign\r\n"
    "=empty name\r\n"
    "Empty=\r\n"
    "Hex=0x1F\r\n"
    "Dollar=$1F\r\n"
    "Lead= 12\r\n"
    "Trail=12 \r\n"
    "Big=2147483648\r\n"
    "Min=-2147483648\r\n"
    "Upper=TRUE\r\n"
    "Mixed=True\r\n"
    "One=1\r\n"
    "Limited=31\r\n"
    "\r\n"
    "[T]\r\n"
    "B=2\r\n"
    "\r\n"
    "[s]\r\n"
    "A=second\r\n"
    "Only=second section\r\n"
    "\r\n";
}  // namespace

// Loads each text and saves it under another name with no callbacks attached, so any difference
// comes from the reading and writing rules alone. Every section is written as its header, its
// lines and one empty line, all ending in CRLF.
TEST_F(StoredTextListTest, reading_rule_and_file_rule_round_trip_byte_for_byte)
{
    const struct {
        const char* what;
        // A std::string because one case holds a zero byte: its s suffix keeps the bytes after the
        // zero, which a plain literal would lose on conversion, leaving nothing to test.
        std::string file;
        // For "[T] " the trailing blank means that the line does not end in a bracket, so it stays
        // a line of S and B=2 after it belongs to S too.
        std::string saved;
    } cases[] = {
        {"empty file", "", ""},
        {"only comments and orphans", ";c\r\norphan=1\r\n\r\n", ""},
        {"lines before the first header and comments are dropped",
         "orphan=1\r\n;comment\r\n[S]\r\n;inner comment\r\nA=1\r\n", "[S]\r\nA=1\r\n\r\n"},
        {"duplicate sections stay apart, in order",
         "[S]\r\nA=1\r\n[T]\r\nB=2\r\n[s]\r\nA=3\r\n", "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n\r\n[s]\r\nA=3\r\n\r\n"},
        {"a header with a trailing blank is an ordinary line",
         "[S]\nA=1\n[T] \nB=2\n", "[S]\r\nA=1\r\n[T] \r\nB=2\r\n\r\n"},
        {"CR, LF and CRLF end lines; empty lines go",
         "[S]\rA=1\nB=2\r\n\r\n\n\rC=3", "[S]\r\nA=1\r\nB=2\r\nC=3\r\n\r\n"},
        {"a zero byte ends the text", "[S]\r\nA=1\r\n\0[T]\r\nB=2\r\n"s, "[S]\r\nA=1\r\n\r\n"},
        {"an empty section name; a lone bracket is no header",
         "[]\r\n[\r\nA=1\r\n[x]]\r\n", "[]\r\n[\r\nA=1\r\n\r\n[x]]\r\n\r\n"},
        {"blanks and lines without = are kept as they are",
         "[S]\r\n Key = 5 \r\nno equals\r\n", "[S]\r\n Key = 5 \r\nno equals\r\n\r\n"},
        {"a section without lines", "[Empty]\r\n[S]\r\nA=1\r\n", "[Empty]\r\n\r\n[S]\r\nA=1\r\n\r\n"},
    };
    for (const auto& c : cases) {
        WriteBytes(PathOf("in.ini"), c.file);
        TStoredTextList list(PathOf("in.ini"));
        ASSERT_TRUE(list.Load()) << c.what;
        // From the second case on, out.ini already holds the previous result; the list writes its
        // own loaded store over it and does not mix the two.
        ASSERT_TRUE(list.Save(PathOf("out.ini"), false)) << c.what;
        EXPECT_EQ(ReadBytes(PathOf("out.ini")), c.saved) << c.what;
    }
    // Odd lines are dropped or kept, but none of them counts as an error.
    EXPECT_TRUE(user.errors.empty());
}

TEST_F(StoredTextListTest, reads_take_the_first_match_without_regard_to_case)
{
    WriteBytes(PathOf("game.mvg"), GameText);
    TStoredTextList list(PathOf("game.mvg"));
    owner.Attach(list);
    owner.reading = [](TStoredTextList& list) {
        // A name runs up to the first equals sign, blanks included: "Key = 5" is found as "Key "
        // with the value " 5", and "Path=a=b" gives "a=b". A line without the sign has no name,
        // while "=empty name" answers to the empty one.
        const struct {
            const char* section;
            const char* key;
            // When false, a line with an empty value is treated like a missing one and the default
            // stays.
            bool allowEmpty;
            const char* expected;
        } texts[] = {
            {"S", "A", true, "1"},
            {"s", "a", true, "1"},
            {"S", "Key", true, "default"},
            {"S", "Key ", true, " 5"},
            {"S", "Path", true, "a=b"},
            {"S", "no equals sign", true, "default"},
            {"S", "", true, "empty name"},
            {"S", "Empty", true, ""},
            {"S", "Empty", false, "default"},
            {"S", "Only", true, "default"},  // the second section of the name is never read
            {"T", "b", true, "2"},
            {"U", "A", true, "default"},
        };
        for (const auto& t : texts) {
            // The variable goes in holding the default and is left alone when nothing is found, so
            // the word "default" afterwards means no match.
            std::string text = "default";
            list.ReadText(t.section, t.key, 259, text, t.allowEmpty);
            EXPECT_EQ(text, t.expected) << t.section << '/' << t.key;
        }

        // Both 0x1F and $1F are read as hexadecimal, 16 + 15 = 31. A leading blank is accepted and
        // a trailing one is not. 2147483648 is one more than an int32_t can hold, so it leaves -7,
        // while -2147483648 just fits.
        const struct {
            const char* key;
            int32_t expected;
        } integers[] = {
            {"Hex", 31}, {"Dollar", 31}, {"Lead", 12}, {"Trail", -7}, {"Empty", -7},
            {"Big", -7}, {"Min", INT32_MIN}, {"Missing", -7}, {"Path", -7},
        };
        for (const auto& i : integers) {
            int32_t value = -7;
            list.ReadInt("S", i.key, INT32_MIN, INT32_MAX, value);
            EXPECT_EQ(value, i.expected) << i.key;
        }

        // A line that is present but is not exactly TRUE gives false even when the variable
        // started as true; a missing line keeps the start value.
        const struct {
            const char* key;
            bool start;
            bool expected;
        } truths[] = {
            {"Upper", false, true}, {"Mixed", true, false}, {"One", true, false},
            {"Missing", true, true}, {"Missing", false, false},
        };
        for (const auto& t : truths) {
            bool value = t.start;
            list.ReadBool("S", t.key, value);
            EXPECT_EQ(value, t.expected) << t.key;
        }
    };
    EXPECT_TRUE(list.Load());
    EXPECT_EQ(owner.calls, std::vector<std::string>{"OnLoad while loading"});
    EXPECT_FALSE(list.Loading);
    EXPECT_FALSE(list.Modified);
    // Text that is no number counts as absent and is not reported, unlike a number outside its
    // limits.
    EXPECT_TRUE(user.errors.empty());
}

// Writes look names up without regard to case and touch the first match: A=1 becomes a=3 in its
// place, and the duplicate a=2 after it stays. A new section goes to the end, behind the second s.
TEST_F(StoredTextListTest, writes_replace_in_place_append_and_erase_the_first_section)
{
    WriteBytes(PathOf("game.mvg"), "[S]\r\nA=1\r\na=2\r\n[T]\r\nB=2\r\n[s]\r\nOnly=second\r\n");
    TStoredTextList list(PathOf("game.mvg"));
    owner.Attach(list);
    owner.writing = [](TStoredTextList& list) {
        list.WriteInt("s", "a", 3);        // first line replaced, its name taking this case
        list.WriteInt("S", "Key", -5);      // appended to the first S
        list.WriteBool("T", "Flag", true);
        list.WriteText("New", "Path", "C:\\Pics\\Lake.jpg");
        list.WriteBool("New", "Flag", false);
        // Finds New and its Path despite the case: the line keeps its place before Flag and takes
        // the new spelling, while the header stays [New].
        list.WriteText("new", "path", "x=y");
    };
    ASSERT_TRUE(list.Load());
    ASSERT_TRUE(list.Save(false));
    EXPECT_EQ(ReadBytes(PathOf("game.mvg")),
              "[S]\r\na=3\r\na=2\r\nKey=-5\r\n\r\n"
              "[T]\r\nB=2\r\nFlag=TRUE\r\n\r\n"
              "[s]\r\nOnly=second\r\n\r\n"
              "[New]\r\npath=x=y\r\nFlag=FALSE\r\n\r\n");
    EXPECT_FALSE(list.Modified);

    list.EraseSection("s");
    EXPECT_TRUE(list.Modified);
    std::string text = "default";
    list.ReadText("s", "Only", 259, text, true);  // asked exactly as erased: no stale lookup
    EXPECT_EQ(text, "second");  // the later section of the name is now the first
    list.ReadText("NEW", "PATH", 259, text, true);
    EXPECT_EQ(text, "x=y");
    // Erasing a section that does not exist changes nothing, as the file saved below shows.
    list.EraseSection("missing");
    // Without this the save would run the writes again, putting a=3 into the remaining s and
    // hiding the effect of the erasure.
    owner.writing = nullptr;
    ASSERT_TRUE(list.Save(false));
    EXPECT_EQ(ReadBytes(PathOf("game.mvg")),
              "[T]\r\nB=2\r\nFlag=TRUE\r\n\r\n"
              "[s]\r\nOnly=second\r\n\r\n"
              "[New]\r\npath=x=y\r\nFlag=FALSE\r\n\r\n");
}

TEST_F(StoredTextListTest, rejected_values_are_reported_at_once_and_reading_goes_on)
{
    // 31 is one above the upper limit of 30 and the title of 260 characters one above 259, so both
    // are just outside; 8 rows lie within 5 to 30.
    WriteBytes(PathOf("Mosavel.ini"), "[MosavelGame]\r\nColumnsCount=31\r\nRowsCount=8\r\nPictureTitle=" +
                                          std::string(260, 'p') + "\r\n");
    TStoredTextList list(PathOf("Mosavel.ini"));
    owner.Attach(list);
    int32_t columns = 7, rows = 7, missing = 40;
    std::string title = "start", longDefault(300, 'd');
    owner.reading = [&](TStoredTextList& list) {
        list.ReadInt("MosavelGame", "ColumnsCount", 5, 30, columns);
        list.ReadInt("MosavelGame", "RowsCount", 5, 30, rows);
        list.ReadText("MosavelGame", "PictureTitle", 259, title, true);
        list.ReadInt("MosavelGame", "Missing", 5, 30, missing);  // a default outside the limits
        // The length of a default is checked too: 300 characters against 259 gives a report, and
        // the text is not cut.
        list.ReadText("MosavelGame", "NoTitle", 259, longDefault, false);
    };
    // Rejected values do not make the load fail: each variable keeps what it held, and the next
    // read still runs.
    EXPECT_TRUE(list.Load());
    EXPECT_EQ(columns, 7);
    EXPECT_EQ(rows, 8);
    EXPECT_EQ(title, "start");
    EXPECT_EQ(missing, 40);
    EXPECT_EQ(longDefault.size(), 300u);
    EXPECT_EQ(user.ErrorDescriptions(),
              (std::vector<std::string>{"Invalid limits.", "Invalid length.", "Invalid limits.", "Invalid length."}));
    // The errors were dealt with inside the reads, so none is pending after Load.
    EXPECT_FALSE(Err.Flag);
    // The context holds the last report.
    EXPECT_EQ(Err.RaiseFunction, "TStoredTextList::ReadText");
    EXPECT_EQ(Err.TrapFunction, "TStoredTextList::ReadText");
    EXPECT_EQ(Err.Description, "Invalid length.");
    EXPECT_EQ(Err.Parameter1, "MosavelGame");
    EXPECT_EQ(Err.Parameter2, "NoTitle");
    // Zero because the value itself was refused and no system call had failed.
    EXPECT_EQ(Err.SystemErrorCode, 0);
    EXPECT_EQ(SourceFileName(Err.RaiseFile), "StoredTextList.cpp");
    // Each report holds the context text of its own moment, so the first still names ReadInt and
    // ColumnsCount although Err has since moved on to the last one.
    const std::string& first = user.errors[0].contextText;
    EXPECT_NE(first.find("* Function: \"TStoredTextList::ReadInt\""), std::string::npos) << first;
    EXPECT_NE(first.find("* Description: \"Invalid limits.\""), std::string::npos) << first;
    EXPECT_NE(first.find("* Parameter 1: \"MosavelGame\""), std::string::npos) << first;
    EXPECT_NE(first.find("* Parameter 2: \"ColumnsCount\""), std::string::npos) << first;
}

TEST_F(StoredTextListTest, missing_file_loads_empty_and_save_creates_it)
{
    TStoredTextList list(PathOf("Mosavel.ini"));
    owner.Attach(list);
    int32_t columns = 7;
    owner.reading = [&](TStoredTextList& list) { list.ReadInt("MosavelGame", "ColumnsCount", 5, 30, columns); };
    owner.writing = [&](TStoredTextList& list) { list.WriteInt("MosavelGame", "ColumnsCount", columns); };
    // Set beforehand so that the check after Load shows the flag being cleared and not merely
    // never set.
    list.Modified = true;
    EXPECT_TRUE(list.Load());
    EXPECT_FALSE(list.Modified);
    EXPECT_EQ(columns, 7);
    // Loading a missing file succeeds but does not create it; that is left to Save.
    EXPECT_FALSE(fs::exists(NativePath(PathOf("Mosavel.ini"))));
    EXPECT_TRUE(list.Save(true));
    EXPECT_TRUE(user.boxes.empty());  // nothing to overwrite, nothing asked
    EXPECT_EQ(ReadBytes(PathOf("Mosavel.ini")), "[MosavelGame]\r\nColumnsCount=7\r\n\r\n");
    EXPECT_TRUE(user.errors.empty());
}

TEST_F(StoredTextListTest, empty_list_saves_as_a_zero_byte_file)
{
    WriteBytes(PathOf("empty.ini"), "old content\r\n");
    TStoredTextList list(PathOf("none.ini"));
    ASSERT_TRUE(list.Load());
    ASSERT_TRUE(list.Save(PathOf("empty.ini"), false));
    // Checked on its own because an empty size alone is not enough: the old content must be
    // replaced by an existing file of no bytes.
    EXPECT_TRUE(fs::exists(NativePath(PathOf("empty.ini"))));
    EXPECT_EQ(fs::file_size(NativePath(PathOf("empty.ini"))), 0u);
}

TEST_F(StoredTextListTest, declined_overwrite_touches_nothing)
{
    WriteBytes(PathOf("game.mvg"), GameText);
    TStoredTextList list(PathOf("game.mvg"));
    owner.Attach(list);
    owner.writing = [](TStoredTextList& list) { list.WriteInt("S", "A", 99); };
    ASSERT_TRUE(list.Load());
    // Marks the list as changed, so that the check after the refusal can show that the flag was
    // kept.
    list.Modified = true;
    // Drops the record of OnLoad, so an empty list later proves that OnSave does not run before
    // the question is answered.
    owner.calls.clear();

    user.answers = {MessageBoxResult::Cancel};
    EXPECT_FALSE(list.Save(true));
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].caption, "Query");
    EXPECT_EQ(user.boxes[0].text, "File \"" + PathOf("game.mvg") + "\"already exists.\r\nOverwrite it?");
    // Masked to these flags, so the box may carry others without failing the test.
    EXPECT_EQ(user.boxes[0].flags & (MessageBoxFlag::OkCancel | MessageBoxFlag::IconQuestion),
              MessageBoxFlag::OkCancel | MessageBoxFlag::IconQuestion);
    EXPECT_EQ(ReadBytes(PathOf("game.mvg")), GameText);
    EXPECT_TRUE(list.Modified);
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_TRUE(user.errors.empty());

    user.answers = {MessageBoxResult::Ok};
    EXPECT_TRUE(list.Save(true));
    EXPECT_FALSE(list.Modified);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"OnSave"});
    // 11 bytes are "[S]\r\n" with 5 and "A=99\r\n" with 6, the part that the save changed.
    EXPECT_EQ(ReadBytes(PathOf("game.mvg")).substr(0, 11), "[S]\r\nA=99\r\n");

    EXPECT_TRUE(list.Save(false));  // no question without the ask argument
    EXPECT_EQ(user.boxes.size(), 2u);
}

TEST_F(StoredTextListTest, save_as_reads_the_chosen_file_first_and_keeps_the_new_name)
{
    WriteBytes(PathOf("other.mvg"), "[Keep]\r\nX=1\r\n[MosavelGame]\r\nMovesCount=4\r\n");
    // Never loaded, so the list has no store when Save is called with a path.
    TStoredTextList list(PathOf("first.mvg"));
    owner.Attach(list);
    owner.writing = [](TStoredTextList& list) { list.WriteInt("MosavelGame", "MovesCount", 12); };

    user.answers = {MessageBoxResult::Cancel};
    // The chosen file is read into a new store before the question. Cancel leaves the file alone,
    // but the name and the store stay with the list.
    EXPECT_FALSE(list.Save(PathOf("other.mvg"), true));
    EXPECT_EQ(list.FileName, PathOf("other.mvg"));
    EXPECT_EQ(ReadBytes(PathOf("other.mvg")), "[Keep]\r\nX=1\r\n[MosavelGame]\r\nMovesCount=4\r\n");

    // The list now has a store, so copy.mvg receives the Keep section read from other.mvg, with
    // MovesCount changed from 4 to 12 by OnSave. No file of that name exists, so no answer is
    // needed.
    EXPECT_TRUE(list.Save(PathOf("copy.mvg"), true));
    EXPECT_EQ(ReadBytes(PathOf("copy.mvg")), "[Keep]\r\nX=1\r\n\r\n[MosavelGame]\r\nMovesCount=12\r\n\r\n");
    EXPECT_EQ(list.IniFile->FileName(), PathOf("copy.mvg"));
}

TEST_F(StoredTextListTest, load_failures_report_and_leave_the_flags)
{
    fs::create_directory(NativePath(PathOf("folder.mvg")));  // exists, but cannot be read as a file
    TStoredTextList list(PathOf("folder.mvg"));
    owner.Attach(list);
    list.Modified = true;
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(owner.calls, std::vector<std::string>{"OnLoadFailed"});
    EXPECT_EQ(owner.reportsWhenLoadFailed, 0u);  // called before the failure is shown
    EXPECT_EQ(user.ErrorDescriptions(), std::vector<std::string>{"Failed to load file."});
    EXPECT_EQ(Err.TrapFunction, "TStoredTextList::Load");
    EXPECT_EQ(Err.Parameter1, PathOf("folder.mvg"));
    // Only tested for not being zero, since the code for reading a folder as a file depends on the
    // system.
    EXPECT_NE(Err.SystemErrorCode, 0);
    // A failed read leaves no store, while Modified keeps its value and Loading is false again.
    EXPECT_FALSE(list.IniFile);
    EXPECT_TRUE(list.Modified);
    EXPECT_FALSE(list.Loading);
    EXPECT_FALSE(Err.Flag);

    // Without a store nothing can be saved, and nothing is written.
    TStoredTextList unloaded(PathOf("never.mvg"));
    EXPECT_FALSE(unloaded.Save(false));
    EXPECT_EQ(user.ErrorDescriptions().back(), "Failed to save file.");
    EXPECT_FALSE(fs::exists(NativePath(PathOf("never.mvg"))));
}

// The store is filled before OnLoad runs. An exception from the callback therefore makes Load
// fail, yet the values read from the file remain available.
TEST_F(StoredTextListTest, failing_on_load_keeps_the_new_store)
{
    WriteBytes(PathOf("game.mvg"), "[S]\r\nA=1\r\n");
    TStoredTextList list(PathOf("game.mvg"));
    owner.Attach(list);
    owner.reading = [](TStoredTextList&) { throw std::runtime_error("exhausted"); };
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(user.ErrorDescriptions(), std::vector<std::string>{"Failed to load file."});
    // The user sees the general message; the text of the exception goes to Err.
    EXPECT_EQ(Err.Description, "exhausted");
    ASSERT_TRUE(list.IniFile);
    EXPECT_EQ(list.IniFile->ReadString("S", "A", ""), "1");
}

TEST_F(StoredTextListTest, empty_callbacks_are_skipped)
{
    WriteBytes(PathOf("game.mvg"), "[S]\r\nA=1\r\n");
    TStoredTextList list(PathOf("game.mvg"));
    // An event bound to a null object counts as empty and is not called. The cast gives the null
    // pointer its type, which the constructor needs beside the method.
    list.OnLoad = TStoredTextListEvent(static_cast<TOwner*>(nullptr), &TOwner::ReadValues);
    EXPECT_FALSE(list.OnLoad);
    EXPECT_TRUE(list.Load());
    EXPECT_TRUE(list.Save(false));
    fs::remove(NativePath(PathOf("game.mvg")));
    // A folder under the same name makes the next Load fail, to reach the place where OnLoadFailed
    // would be called.
    fs::create_directory(NativePath(PathOf("game.mvg")));
    EXPECT_FALSE(list.Load());  // no OnLoadFailed assigned
    EXPECT_EQ(user.ErrorDescriptions(), std::vector<std::string>{"Failed to load file."});
}

TEST_F(StoredTextListTest, read_only_file_is_cleared_and_replaced)
{
    WriteBytes(PathOf("Mosavel.ini"), "[S]\r\nA=1\r\n");
    // Read permission for owner and group, no write permission for anyone.
    fs::permissions(NativePath(PathOf("Mosavel.ini")), fs::perms::owner_read | fs::perms::group_read);
    TStoredTextList list(PathOf("Mosavel.ini"));
    owner.Attach(list);
    owner.writing = [](TStoredTextList& list) { list.WriteInt("S", "A", 2); };
    ASSERT_TRUE(list.Load());
    ASSERT_TRUE(list.Save(false));
    EXPECT_EQ(ReadBytes(PathOf("Mosavel.ini")), "[S]\r\nA=2\r\n\r\n");
#ifdef _WIN32
    // Windows has one read-only attribute for everybody.
    EXPECT_NE(fs::status(NativePath(PathOf("Mosavel.ini"))).permissions() & fs::perms::owner_write, fs::perms::none);
#else
    // The owner gains write permission and the group's read permission is carried over: 0440
    // becomes 0640.
    EXPECT_EQ(fs::status(NativePath(PathOf("Mosavel.ini"))).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Mosavel.ini"});
}

// A file name on common file systems holds at most 255 bytes. At that length nothing can be
// appended, so a save that built its temporary name by adding a suffix would fail here.
TEST_F(StoredTextListTest, a_file_of_the_longest_name_the_file_system_takes_saves_and_loads)
{
    for (const size_t length : {size_t{244}, size_t{255}}) {
        SCOPED_TRACE(std::to_string(length) + " bytes");
        // Four bytes are taken by ".mvg", so 244 is made of 240 letters and the extension.
        const std::string name = std::string(length - 4, 'g') + ".mvg";
        TStoredTextList list(PathOf(name));
        owner.Attach(list);
        owner.writing = [](TStoredTextList& list) { list.WriteInt("S", "A", 2); };
        ASSERT_TRUE(list.Save(PathOf(name), false));
        EXPECT_EQ(user.ErrorDescriptions(), std::vector<std::string>{});
        ASSERT_TRUE(list.Load());
        EXPECT_EQ(ReadBytes(PathOf(name)), "[S]\r\nA=2\r\n\r\n");
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{name});
        // Removed so that the next length starts with an empty folder and its listing shows one
        // name.
        fs::remove(NativePath(PathOf(name)));
    }
}

// Links, permissions, an unprivileged child and the file size limit are POSIX means of
// making a save fail; the Windows build has none of them.
#ifndef _WIN32
TEST_F(StoredTextListTest, a_linked_file_is_written_through_its_link)
{
    WriteBytes(PathOf("real.mvg"), "[S]\r\nA=1\r\n");
    fs::create_symlink(NativePath(PathOf("real.mvg")), NativePath(PathOf("link.mvg")));
    TStoredTextList list(PathOf("link.mvg"));
    owner.Attach(list);
    owner.writing = [](TStoredTextList& list) { list.WriteInt("S", "A", 2); };
    ASSERT_TRUE(list.Load());
    ASSERT_TRUE(list.Save(false));
    // Replacing link.mvg itself would turn it into a plain file and leave real.mvg with the old
    // value, so both are checked.
    EXPECT_TRUE(fs::is_symlink(NativePath(PathOf("link.mvg"))));
    EXPECT_EQ(ReadBytes(PathOf("real.mvg")), "[S]\r\nA=2\r\n\r\n");
}

TEST_F(StoredTextListTest, save_into_an_unwritable_folder_keeps_the_old_file)
{
    const fs::path games = folder / "games";
    fs::create_directory(games);
    const std::string target = PathText(games / "game.mvg");
    WriteBytes(target, GameText);
    // Even a file that anyone may write is never written in place: the new content needs a
    // file of its own beside it first.
    fs::permissions(NativePath(target), fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    TStoredTextList list(target);
    owner.Attach(list);
    owner.writing = [](TStoredTextList& list) { list.WriteInt("S", "A", 99); };
    // Loaded while still in the parent: the child gets the store with its copy of the process and
    // has only the save to do.
    ASSERT_TRUE(list.Load());
    fs::permissions(games, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    // Permissions do not bind the superuser: the save runs in a child without privileges.
    const pid_t child = fork();
    // From here two processes run the test body. The child has to leave through _exit, or it would
    // go on into the parent's checks and remove the shared folder in TearDown.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, because after giving up the superuser's id the process may
        // no longer change it. Exit code 2 keeps this failure apart from a wrong save result,
        // which gives 1.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        const bool saved = list.Save(false);
        const bool reported = user.ErrorDescriptions() == std::vector<std::string>{"Failed to save file."};
        const bool accessDenied = Err.SystemErrorCode == SystemCode::AccessDenied;
        _exit(!saved && reported && accessDenied ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail with a report of denied access";
    EXPECT_EQ(ReadBytes(target), GameText);
    EXPECT_EQ(fs::directory_iterator(games)->path().filename(), "game.mvg");
    // Exactly one entry, so the refused save left no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(games), fs::directory_iterator()), 1);
}

TEST_F(StoredTextListTest, write_failing_half_way_keeps_the_old_file)
{
    WriteBytes(PathOf("game.mvg"), GameText);
    TStoredTextList list(PathOf("game.mvg"));
    owner.Attach(list);
    // Even at the shortest line, "C0=0" with its CRLF, 3600 lines take 21600 bytes, far beyond the
    // limit of 1024 set below.
    owner.writing = [](TStoredTextList& list) {
        for (int n = 0; n < 3600; ++n)
            list.WriteInt("Map", "C" + std::to_string(n), n);
    };
    ASSERT_TRUE(list.Load());

    // The file size limit makes the write fail after its first kilobyte, as a full disk would.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal would end the test process; ignored, it lets the write return an
    // error that Save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary user may raise the soft
    // one again.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and the handler are restored: a failing
    // assertion in between could return with both still changed for later tests.
    const bool saved = list.Save(false);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(user.ErrorDescriptions(), std::vector<std::string>{"Failed to save file."});
    EXPECT_EQ(Err.TrapFunction, "TStoredTextList::Save");
    EXPECT_EQ(Err.Parameter1, PathOf("game.mvg"));
    // rfind with position 0 compares just the beginning; what follows is the system's own wording.
    EXPECT_EQ(Err.Description.rfind("Cannot write file \"" + PathOf("game.mvg") + "\".", 0), 0u) << Err.Description;
    EXPECT_EQ(ReadBytes(PathOf("game.mvg")), GameText);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"game.mvg"});
    // A failed save leaves the list marked as changed, so the unsaved state is not forgotten.
    EXPECT_TRUE(list.Modified);

    // The same list saves once the disk has room again.
    EXPECT_TRUE(list.Save(false));
    EXPECT_GT(fs::file_size(NativePath(PathOf("game.mvg"))), 1024u);
}
#endif

// There is one spelling for true. Any other text, even with a single blank added, reads as false
// and not as an error.
TEST(BoolText, exact_upper_case_only)
{
    EXPECT_EQ(BoolToText(true), "TRUE");
    EXPECT_EQ(BoolToText(false), "FALSE");
    EXPECT_TRUE(TextToBool("TRUE"));
    for (const char* text : {"True", "true", "1", "TRUE ", " TRUE", "", "FALSE"})
        EXPECT_FALSE(TextToBool(text)) << text;
}

namespace {
// "C17" and the like, built by appending (GCC 12 warns falsely about the prepending operator+
// once inlined at -O2).
std::string NumberedName(char letter, int n)
{
    std::string name(1, letter);
    name += std::to_string(n);
    return name;
}
}  // namespace

// Fills a section with 5000 names line by line, then parses the whole text again with duplicates
// added, and expects the first line of each name to win both times.
TEST(IniStore, large_sections_keep_the_first_match_through_every_growth)
{
    TIniStore store("");
    for (int n = 0; n < 5000; ++n)
        store.WriteInteger("Map", NumberedName('C', n), n);
    // The same names again, in other case, in a second section of the same name and as
    // later duplicate lines of the text: none of them is ever read.
    std::string text = store.Text();
    // The text ends with the empty line that closes the section, 2 bytes long. Inserting before it
    // puts the duplicates inside Map, behind the lines they repeat.
    text.insert(text.size() - 2, "c17=later\r\nC4999=later\r\n");
    text += "[MAP]\r\nC0=second section\r\n";
    store.SetText(text);
    // Section and names are asked for in the other case, so each lookup also has to ignore case.
    for (int n = 0; n < 5000; ++n)
        ASSERT_EQ(store.ReadInteger("map", NumberedName('c', n), -1), n) << n;
    // One past the last name written, C4999.
    EXPECT_EQ(store.ReadString("Map", "C5000", "none"), "none");
    store.WriteString("MAP", "c17", "17 again");
    EXPECT_EQ(store.ReadString("Map", "C17", ""), "17 again");
    // The new line stands directly before C18, so the first match was replaced in its place and
    // took the new spelling; the later duplicate stays as it was.
    EXPECT_NE(store.Text().find("\r\nc17=17 again\r\nC18=18\r\n"), std::string::npos);
    EXPECT_NE(store.Text().find("\r\nc17=later\r\n"), std::string::npos);
}

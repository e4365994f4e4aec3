/*
 * Tests the error context Err on its way from the raise through the traps to the error dialog,
 * then the system error codes with their texts, and the message boxes. Err is one global object,
 * so the fixture resets it before and after each test that uses it. Three helpers, each calling
 * the next, make a failure two calls deep and note their own line numbers for the tests to
 * compare. ScriptedDialogs plays the user: it supplies answers and records the errors, boxes and
 * sounds it is given.
 */
#include "core/error/Dialogs.h"
#include "core/error/Err.h"
#include "core/error/Protocol.h"
#include "core/error/SystemError.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {
// Splits at \r\n and keeps empty lines, so "a\r\n\r\nb" gives three. An empty text gives one empty
// line, and a text that ends in \r\n gives an empty last one.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        // For the last line end is npos, and the huge count that results makes substr take all
        // that is left.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

// Filled by the helpers as they run, so they hold nothing useful until the chain has been called.
int OriginLine = 0;
int InnerTrapLine = 0;
int OuterTrapLine = 0;

void RaiseAtOrigin()
{
    // The call must stay on the very next line: a line put between the two would make the expected
    // number wrong. The same holds for the two callers below.
    OriginLine = __LINE__ + 1;
    Raise("RaiseAtOrigin", "There is no such file.", "a.bmp", "b", 2);
}

void InnerCaller()
{
    // PassUp notes its place as the trap and lets the failure travel on to the caller.
    InnerTrapLine = __LINE__ + 1;
    PassUp("InnerCaller", [] { RaiseAtOrigin(); });
}

// The end of the chain: ReportAtTop shows the failure with its own description and gives false
// instead of throwing.
bool OuterCaller()
{
    OuterTrapLine = __LINE__ + 1;
    return ReportAtTop("TOuter::Run", "Failed to load game.", [] { InnerCaller(); });
}

class ErrTest : public ::testing::Test {
protected:
    void SetUp() override { Err.Reset(); }
    void TearDown() override { Err.Reset(); }
};
}  // namespace

TEST_F(ErrTest, failure_raised_two_calls_down_names_origin_and_outermost_trap)
{
    ScriptedDialogs user;
    EXPECT_FALSE(OuterCaller());

    // Reporting at the top ends the failure, so the flag is down, but the details stay readable
    // afterwards.
    EXPECT_FALSE(Err.Flag);
    // Only the file's name is compared, as the path in front of it depends on where the build
    // runs.
    EXPECT_EQ(SourceFileName(Err.RaiseFile), "ErrTest.cpp");
    EXPECT_EQ(Err.RaiseFunction, "RaiseAtOrigin");
    EXPECT_EQ(Err.RaiseLine, OriginLine);
    EXPECT_EQ(Err.Description, "There is no such file.");
    EXPECT_EQ(Err.Parameter1, "a.bmp");
    EXPECT_EQ(Err.Parameter2, "b");
    EXPECT_EQ(Err.SystemErrorCode, 2);
    EXPECT_EQ(Err.TrapFunction, "TOuter::Run");
    // The inner trap was noted first and then replaced, so the context names the outermost place
    // the failure reached.
    EXPECT_EQ(Err.TrapLine, OuterTrapLine);
    // One failure gives one dialog, although it passed two traps.
    ASSERT_EQ(user.errors.size(), 1u);
    EXPECT_EQ(user.errors[0].description, "Failed to load game.");
}

TEST_F(ErrTest, inner_trap_is_overwritten_by_the_outer_one)
{
    // Without an outer trap the exception reaches the test itself. The handler can be empty
    // because the details are in Err, not in the exception.
    try {
        InnerCaller();
        FAIL() << "the failure was not passed up";
    } catch (const TRaisedErr&) {
    }
    // No handler at the top has dealt with the failure, so the flag is still up, unlike in the
    // test before.
    EXPECT_TRUE(Err.Flag);
    EXPECT_EQ(Err.TrapFunction, "InnerCaller");
    EXPECT_EQ(Err.TrapLine, InnerTrapLine);
}

TEST_F(ErrTest, foreign_exceptions_are_converted_in_handler_order)
{
    // Captureless lambdas convert to plain function pointers, which lets the table hold them. The
    // out_of_range case must report its own class and not a base class; the thrown int has neither
    // text nor class name.
    const struct {
        const char* name;
        void (*work)();
        const char* description;
        const char* className;
    } cases[] = {
        {"platform exception", [] { throw std::runtime_error("List index out of bounds"); },
         "List index out of bounds", "std::runtime_error"},
        {"derived platform exception", [] { throw std::out_of_range("range"); }, "range", "std::out_of_range"},
        {"anything else", [] { throw 42; }, "Unknown error.", ""},
    };
    for (const auto& c : cases) {
        // Fills the context with other values first, so that anything left over from an older
        // failure would show in the checks below.
        Err.Set("old.cpp", "Old", 9, "old", "p1", "p2", 5);
        EXPECT_FALSE(IgnoreFailures("TTest::Work", c.work)) << c.name;
        EXPECT_FALSE(Err.Flag) << c.name;
        EXPECT_EQ(Err.Description, c.description) << c.name;
        EXPECT_EQ(Err.Parameter1, c.className) << c.name;
        EXPECT_EQ(Err.Parameter2, "") << c.name;
        EXPECT_EQ(Err.RaiseFunction, "") << c.name;
        EXPECT_EQ(Err.SystemErrorCode, 0) << c.name;
        EXPECT_EQ(Err.TrapFunction, "TTest::Work") << c.name;
    }
}

TEST_F(ErrTest, raised_failure_keeps_its_raise_part_through_a_foreign_handler)
{
    // A failure that came from Raise already has its context, so the handler must add the trap
    // only and not overwrite the origin as it does for foreign exceptions.
    EXPECT_FALSE(IgnoreFailures("Outer", [] { Raise("Origin", "Own failure."); }));
    EXPECT_EQ(Err.Description, "Own failure.");
    EXPECT_EQ(Err.RaiseFunction, "Origin");
}

TEST_F(ErrTest, success_leaves_the_context_alone_and_returns_the_result)
{
    // A context from before, to see what a successful call does to it: the description stays, no
    // trap is noted and the flag is down afterwards.
    Err.Set("keep.cpp", "Keep", 1, "kept", "", "", 0);
    EXPECT_EQ(PassUp("Work", [] { return 7; }), 7);
    EXPECT_FALSE(Err.Flag);
    EXPECT_EQ(Err.Description, "kept");
    EXPECT_EQ(Err.TrapFunction, "");
}

TEST_F(ErrTest, context_text_has_fourteen_lines_with_quoted_values)
{
    // The two source paths use different separators, and both must be cut to the file's name.
    // Parameter 1 is a path as well but is printed whole, since only source files are shortened.
    Err.Set("/home/dev/src/core/store/StoredTextList.cpp", "TStoredTextList::Load", 120, "Failed to load file.",
            "C:\\Games\\a.mvg", "", -2147024891);
    Err.SetTrap("src\\ui\\MosavelForm.cpp", "TMosavelForm::LoadGameFrom", 77);
    const std::vector<std::string> expected = {
        "RAISE CONTEXT",
        "* Raise file: \"StoredTextList.cpp\"",
        "* Function: \"TStoredTextList::Load\"",
        "* Line: 120",
        "* Description: \"Failed to load file.\"",
        "* Parameter 1: \"C:\\Games\\a.mvg\"",
        "* Parameter 2: \"\"",
        "* System error code: -2147024891",
        "* System error description: \"" + SysErrorMessage(-2147024891) + "\"",
        "",
        "TRAP CONTEXT",
        "* File: \"MosavelForm.cpp\"",
        "* Function: \"TMosavelForm::LoadGameFrom\"",
        "* Line: 77",
    };
    const std::string text = Err.GetContextText();
    EXPECT_EQ(Lines(text), expected);
    // The last line has no line end, so fourteen lines are joined by thirteen.
    EXPECT_NE(text.substr(text.size() - 2), "\r\n");
}

TEST_F(ErrTest, code_zero_still_prints_the_text_for_success)
{
    // The fixture has just reset Err, so its code is 0. Index 8 is the ninth line, the system
    // error description.
    const auto lines = Lines(Err.GetContextText());
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[8], "* System error description: \"The operation completed successfully\"");
}

TEST_F(ErrTest, show_without_error_dialog_shows_the_message_box_and_gives_false)
{
    // False leaves the error dialog out, so Show has to fall back on a plain message box.
    ScriptedDialogs user(false);
    Err.Set("f.cpp", "F", 1, "d", "", "", 0);
    // Starts as true so that the false checked below must have been written by Show.
    bool noErrors = true;
    EXPECT_FALSE(Err.Show("Failed to perform.", &noErrors));
    EXPECT_FALSE(noErrors);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, "The error-dialog form is not created. You must create it.");
    EXPECT_EQ(user.boxes[0].caption, "Error");
    // Masks the low four bits; the box's other flags are not checked here.
    EXPECT_EQ(user.boxes[0].flags & 0xF, 0u);
    EXPECT_TRUE(Err.Flag) << "Show must not change the context";
}

TEST_F(ErrTest, show_passes_description_and_context_to_the_dialog)
{
    ScriptedDialogs user;
    Err.Set("f.cpp", "F", 3, "d", "", "", 0);
    EXPECT_TRUE(Err.Show("Failed to save game."));
    ASSERT_EQ(user.errors.size(), 1u);
    EXPECT_EQ(user.errors[0].description, "Failed to save game.");
    // Show leaves Err as it is, so the text can be built again afterwards and compared with what
    // the dialog got.
    EXPECT_EQ(user.errors[0].contextText, Err.GetContextText());
}

TEST_F(ErrTest, show_gives_false_when_the_dialog_throws)
{
    // An exception from the dialog must not leave Show, which would put a second failure on top of
    // the one being reported.
    struct ThrowingDialog : IErrorDialog {
        bool ShowError(const std::string&, const std::string&, bool*) override { throw std::runtime_error("x"); }
    } dialog;
    InstallErrorDialog(&dialog);
    EXPECT_FALSE(Err.Show("Failed to perform."));
    // The dialog lives on this function's stack, so it has to be taken out before the test
    // returns, or the installed pointer would dangle.
    InstallErrorDialog(nullptr);
}

TEST_F(ErrTest, unhandled_exception_report_keeps_the_last_context)
{
    ScriptedDialogs user;
    Err.Set("origin.cpp", "Origin", 4, "There is no such file.", "", "", 0);
    // The message goes into the description, below a fixed first line, and the context is left
    // alone: it may still tell what went wrong before.
    Err.OnApplicationException("Access violation");
    ASSERT_EQ(user.errors.size(), 1u);
    EXPECT_EQ(user.errors[0].description, "Unhandled error.\r\nAccess violation");
    EXPECT_NE(user.errors[0].contextText.find("There is no such file."), std::string::npos);
}

TEST(SystemErrorTests, codes_that_are_no_failure)
{
    // Codes 14 and 1235 count as no error, just like 0. Code 183 is an error for the first
    // function but not for the one that excepts existing things; 2 and 5 are errors for both.
    const struct {
        int32_t lastError;
        bool systemError;
        bool exceptExisting;
    } cases[] = {
        {0, false, false}, {14, false, false}, {1235, false, false}, {183, true, false}, {2, true, true}, {5, true, true},
    };
    for (const auto& c : cases) {
        SetLastError(c.lastError);
        EXPECT_EQ(IsSystemError(), c.systemError) << c.lastError;
        EXPECT_EQ(IsSystemErrorExceptExisting(), c.exceptExisting) << c.lastError;
    }
    // The last error outlives the test, so it is put back to 0 for those that follow.
    SetLastError(0);
}

TEST(SystemErrorTests, search_end_and_com_failure_codes)
{
    for (int32_t code : {0, 2, 18})
        EXPECT_TRUE(IsNoMoreFilesCode(code)) << code;
    for (int32_t code : {3, 5, 183})
        EXPECT_FALSE(IsNoMoreFilesCode(code)) << code;
    EXPECT_FALSE(IsComFailure(0));
    EXPECT_FALSE(IsComFailure(1));
    // Negative as a signed number and still no failure, so the sign alone does not decide; -1
    // below does count as one.
    EXPECT_FALSE(IsComFailure(static_cast<int32_t>(0x800704C7u)));
    EXPECT_TRUE(IsComFailure(static_cast<int32_t>(0x80004005u)));
    EXPECT_TRUE(IsComFailure(-1));
}

TEST(SystemErrorTests, message_texts_lose_trailing_full_stops)
{
    EXPECT_EQ(SysErrorMessage(2), "The system cannot find the file specified");
    // A code without a known text must still give something to show.
    EXPECT_FALSE(SysErrorMessage(99999).empty());
}

namespace {
// A system with texts of its own for two codes, as Windows has, and a line end after each.
std::string LentMessage(int32_t code)
{
    // The endings differ on purpose: a full stop with a line end here, spaces with a line end for
    // 7. Both must be gone from what SysErrorMessage returns.
    if (code == 5)
        return "Zugriff verweigert.\r\n";
    if (code == 7)
        return "Only the system knows this one.  \r\n";
    // No text for other codes, which leaves the answer to the built-in table, as code 2 shows in
    // the test.
    return {};
}
}  // namespace

TEST(SystemErrorTests, a_lent_message_source_answers_first_and_the_table_where_it_has_none)
{
    // The texts are fetched first and the source is removed before anything is checked, so it
    // cannot reach into other tests.
    InstallSystemMessageSource(&LentMessage);
    const std::string accessDenied = SysErrorMessage(5);
    const std::string systemOnly = SysErrorMessage(7);
    const std::string tableOnly = SysErrorMessage(2);
    InstallSystemMessageSource(nullptr);
    EXPECT_EQ(accessDenied, "Zugriff verweigert");
    EXPECT_EQ(systemOnly, "Only the system knows this one");
    EXPECT_EQ(tableOnly, "The system cannot find the file specified");
    EXPECT_EQ(SysErrorMessage(5), "Access is denied") << "the table again once the source is gone";
}

TEST(DialogTests, boxes_use_their_captions_flags_and_results)
{
    ScriptedDialogs user(false);
    user.answers = {MessageBoxResult::Ok, MessageBoxResult::Cancel, MessageBoxResult::Ok, MessageBoxResult::Ok};
    MessageDialog("m");
    WarningDialog("w");
    EXPECT_TRUE(QueryDialog("q"));
    // One box for each call, so the indexes below follow the order of the calls.
    ASSERT_EQ(user.boxes.size(), 3u);
    EXPECT_EQ(user.boxes[0].caption, "Message");
    EXPECT_EQ(user.boxes[0].flags, 0x40u | 0x2000u);
    EXPECT_EQ(user.boxes[1].caption, "Warning");
    EXPECT_EQ(user.boxes[1].flags, 0x30u | 0x2000u);
    EXPECT_EQ(user.boxes[2].caption, "Query");
    EXPECT_EQ(user.boxes[2].flags, 0x21u | 0x2000u);
    // The same question answered with Cancel: only Ok makes QueryDialog true.
    user.answers = {MessageBoxResult::Cancel};
    EXPECT_FALSE(QueryDialog("q"));
}

TEST(DialogTests, box_that_cannot_be_shown_is_no_ok_and_beeps)
{
    ScriptedDialogs user(false);
    // A box that never appeared must not count as consent, so the query gives false.
    user.answers = {MessageBoxResult::CannotShow};
    EXPECT_FALSE(QueryDialog("q"));
    ASSERT_EQ(user.sounds.size(), 1u);
    // The beep has the same 0x30 that is part of the warning box's flags.
    EXPECT_EQ(user.sounds[0], 0x30u);
}

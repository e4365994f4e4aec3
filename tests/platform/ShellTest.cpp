/*
 * Checks how files, web addresses and programs are handed to the system, with scripts standing in
 * for the opener and the started program. RunFile can fail in two ways: at once, by raising, or
 * later, through a callback after the opener has ended. The fixture's Run turns both into one
 * Outcome, so that a table of cases can compare them alike. What was handed over is read from the
 * record each script writes.
 */
#include "platform/Shell.h"

#include "StandInTools.h"
#include "TestHome.h"
#include "core/error/Err.h"
#include "core/error/SystemError.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {
using Lines = std::vector<std::string>;

class RunFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = TestHome::MakeFolder("run");
        Picture = Folder + "/picture one.png";
        TestHome::WriteFile(Picture, "png");
    }

    // Runs and returns the failure's description, parameter and code; empty when none. A
    // failure the opener tells later is waited for (bounded) until the opener has ended.
    struct Outcome {
        std::string description;
        std::string parameter1;
        int32_t code = 0;
    };
    // Calls RunFile and returns its failure as values. A failure raised at once is read from Err;
    // a code told later is given to RaiseRunFileFailure, which raises it in the same form. Without
    // waitForOpener a later failure goes unnoticed and the outcome is empty.
    Outcome Run(const std::string& file, const std::string& directory = {}, bool waitForOpener = false)
    {
        struct TLate {
            std::mutex lock;
            std::condition_variable told;
            std::optional<int32_t> code;
        };
        // Owned by the callback as well, because the opener may end after Run has returned, either
        // without waiting or after the time limit. Captured locals would be gone by then.
        const auto late = std::make_shared<TLate>();
        try {
            RunFile(file, "ignored words", directory, true, false, [late](int32_t code) {
                const std::lock_guard hold(late->lock);
                late->code = code;
                late->told.notify_all();
            });
        } catch (const TRaisedErr&) {
            EXPECT_EQ(Err.RaiseFunction, "RunFile");
            return {Err.Description, Err.Parameter1, Err.SystemErrorCode};
        }
        if (!waitForOpener)
            return {};
        std::unique_lock hold(late->lock);
        // Testing the value covers a callback that came before the wait began, and a wake-up
        // without cause. After ten seconds the outcome is empty, so a test that expects a failure
        // fails instead of hanging.
        if (!late->told.wait_for(hold, std::chrono::seconds(10), [&] { return late->code.has_value(); }))
            return {};
        const int32_t code = *late->code;
        hold.unlock();
        try {
            RaiseRunFileFailure(file, code);
        } catch (const TRaisedErr&) {
            return {Err.Description, Err.Parameter1, Err.SystemErrorCode};
        }
    }

    StandInTools Tools;
    std::string Folder;
    std::string Picture;
};
}  // namespace

TEST_F(RunFileTest, existing_file_goes_to_the_opener_as_one_absolute_argument)
{
    Tools.Add("xdg-open");
    EXPECT_EQ(Run(Picture, Folder).description, "");
    // The first line is the folder passed as directory, the second the full path, with its blank
    // kept inside one argument.
    EXPECT_EQ(Tools.WaitForRecord("xdg-open"), (Lines{Folder, Picture}));
}

TEST_F(RunFileTest, relative_name_like_an_option_reaches_the_opener_as_a_path)
{
    Tools.Add("xdg-open");
    TestHome::WriteFile(Folder + "/-n.png", "png");
    const auto saved = std::filesystem::current_path();
    // "-n.png" handed on as it stands could be read as an option; the full path starts with a
    // slash. The current folder is restored before the record is awaited, so RunFile must have
    // settled both the path and the working folder by the time it returns.
    std::filesystem::current_path(Folder);
    const Outcome outcome = Run("-n.png");
    std::filesystem::current_path(saved);
    EXPECT_EQ(outcome.description, "");
    EXPECT_EQ(Tools.WaitForRecord("xdg-open"), (Lines{Folder, Folder + "/-n.png"}));
}

TEST_F(RunFileTest, web_address_goes_to_the_opener_unchanged)
{
    Tools.Add("xdg-open");
    EXPECT_EQ(Run("https://example.org/a b?x=1").description, "");
    // The blank and the query must arrive as typed, neither escaped nor taken for a file name.
    EXPECT_EQ(Tools.WaitForRecord("xdg-open").at(1), "https://example.org/a b?x=1");
}

TEST_F(RunFileTest, empty_file_starts_nothing)
{
    Tools.Add("xdg-open");
    EXPECT_EQ(Run("").description, "");
    // Record, not WaitForRecord, which would spend its full ten seconds on a file that should not
    // appear.
    EXPECT_TRUE(Tools.Record("xdg-open").empty());
}

TEST_F(RunFileTest, failures_raise_failed_to_run_file_with_the_file_and_a_code)
{
    // Opener status 2 becomes FileNotFound, while 3 and 4 become NoAssociation. In the first row
    // the opener would succeed, so the failure must come from a check made before it is started.
    const struct {
        const char* name;
        int openerStatus;  // -1: no opener at all
        bool existingFile;
        int32_t code;
    } cases[] = {
        {"missing file", 0, false, SystemCode::FileNotFound},
        {"opener missing", -1, true, SystemCode::NoAssociation},
        {"opener finds no application", 3, true, SystemCode::NoAssociation},
        {"opener action fails", 4, true, SystemCode::NoAssociation},
        {"opener says file missing", 2, true, SystemCode::FileNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row: the constructor empties the tools folder, so no script or record
        // of the row before remains, and the destructor puts PATH back.
        StandInTools tools;
        tools.HideSystemTools();
        if (c.openerStatus >= 0)
            tools.Add("xdg-open", c.openerStatus);
        const std::string file = c.existingFile ? Picture : Folder + "/no such picture.png";
        // Waiting is needed for the rows with status 2, 3 and 4, whose failure is known only once
        // the opener has exited.
        const Outcome outcome = Run(file, {}, true);
        EXPECT_EQ(outcome.description, "Failed to run file.");
        EXPECT_EQ(outcome.parameter1, file);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(GetLastError(), c.code);
        if (!c.existingFile) {
            EXPECT_TRUE(tools.Record("xdg-open").empty()) << "a missing file never reaches the opener";
        }
    }
}

TEST_F(RunFileTest, address_without_an_opener_fails)
{
    Tools.HideSystemTools();
    // Run is not asked to wait, so a missing opener has to be raised at once.
    const Outcome outcome = Run("https://example.org/");
    EXPECT_EQ(outcome.description, "Failed to run file.");
    EXPECT_EQ(outcome.parameter1, "https://example.org/");
}

TEST(RunProgram, starts_the_program_itself_with_its_arguments)
{
    StandInTools tools;
    tools.Add("game");
    const std::string directory = TestHome::MakeFolder("game-dir");
    // With false as the last argument the parameters are split at blanks, so the program gets
    // "/Uninstall" and "now" separately.
    RunProgram(tools.Folder() + "/game", "/Uninstall now", directory, false);
    EXPECT_EQ(tools.WaitForRecord("game"), (Lines{directory, "/Uninstall", "now"}));
}

TEST(RunProgram, quoted_parameters_stay_one_argument_and_a_missing_program_fails)
{
    StandInTools tools;
    tools.Add("game");
    // With true the whole text stays one argument, although it holds a blank and no quotes.
    RunProgram(tools.Folder() + "/game", "two words", {}, true);
    EXPECT_EQ(tools.WaitForRecord("game").at(1), "two words");

    EXPECT_THROW(RunProgram(tools.Folder() + "/missing", {}, {}, true), TRaisedErr);
    EXPECT_EQ(Err.Description, "Failed to run file.");
    EXPECT_EQ(Err.Parameter1, tools.Folder() + "/missing");
}

TEST(SplitParameters, blanks_separate_and_double_quotes_group)
{
    // Quotes may open in the middle of a word: a"b c"d gives the single word "ab cd". A pair of
    // quotes with nothing inside gives one empty word, whereas blanks alone give none.
    const struct {
        const char* text;
        Lines words;
    } cases[] = {
        {"", {}},
        {"  ", {}},
        {"/Uninstall", {"/Uninstall"}},
        {" a  b ", {"a", "b"}},
        {"\"two words\" x", {"two words", "x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitParameters(c.text), c.words) << "[" << c.text << "]";
}

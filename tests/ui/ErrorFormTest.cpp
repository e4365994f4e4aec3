/*
 * Opens the error dialog over a main window and checks its text, answers and look, and how it
 * takes reports made while it is open. A first report blocks in a modal loop until the dialog
 * closes, so each test queues an act with WhenOpen beforehand; the act copies what it needs and
 * then presses a button. SetUp fills the shared Err with a fixed context and installs the form, so
 * that Err.Show reaches it.
 */
#include "ErrorFormFixture.h"

#include "core/error/Err.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

class ErrorFormTest : public ErrorFormTestBase {
protected:
    void SetUp() override
    {
        Err.Reset();
        Err.Set("/src/core/list/StoredTextList.cpp", "TStoredTextList::Load", 41, "There is no such file.",
                "/home/player/Mosavel.ini", "", 2);
        Err.SetTrap("/src/ui/game/MosavelForm.cpp", "TMosavelForm::LoadGame", 311);
        // Only the flag is cleared; the raise and trap contexts stay for the reports to show.
        Err.Flag = false;
        InstallErrorDialog(&Form);
    }
    void TearDown() override { Err.Reset(); }
};

TEST_F(ErrorFormTest, memo_shows_description_empty_line_and_context_text_line_by_line)
{
    // An empty description is replaced by a standard sentence. For a description of two lines, the
    // shown field holds just the first, and the full comparison below covers the second.
    const struct {
        std::string description;
        std::string shown;
    } cases[] = {
        {"Failed to load game.", "Failed to load game."},
        {"", "Failed to perform."},
        {"Unhandled error.\r\nDisk on fire.", "Unhandled error."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        WhenOpen([&] {
            lines = LinesOf(Form.MemoText());
            Form.OkayButton->click();
        });
        Err.Show(c.description);

        // The shortest memo has a heading, a description, an empty line and some context. Stop
        // here if it is shorter, because the next lines index into it.
        ASSERT_GE(lines.size(), 4u) << c.description;
        EXPECT_EQ(lines[0], "DESCRIPTION");
        EXPECT_EQ(lines[1], c.shown);
        std::vector<std::string> expected = LinesOf("DESCRIPTION\r\n" + (c.description.empty() ? c.shown : c.description) +
                                                    "\r\n\r\n" + Err.GetContextText());
        EXPECT_EQ(lines, expected) << c.description;
    }
    // The context part, as the player reads it.
    std::vector<std::string> lines;
    WhenOpen([&] {
        lines = LinesOf(Form.MemoText());
        Form.OkayButton->click();
    });
    Err.Show("Failed to load game.");
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "RAISE CONTEXT");
    EXPECT_EQ(lines[4], "* Raise file: \"StoredTextList.cpp\"");
    EXPECT_EQ(lines[5], "* Function: \"TStoredTextList::Load\"");
    EXPECT_EQ(lines[8], "* Parameter 1: \"/home/player/Mosavel.ini\"");
    EXPECT_EQ(lines[10], "* System error code: 2");
    EXPECT_EQ(lines[12], "");
    EXPECT_EQ(lines[13], "TRAP CONTEXT");
    EXPECT_EQ(lines[14], "* File: \"MosavelForm.cpp\"");
    EXPECT_EQ(lines[16], "* Line: 311");
}

TEST_F(ErrorFormTest, answers_follow_the_button_that_closed_the_dialog)
{
    // Escape counts as Okay, while closing by the title bar counts as Cancel. Enter follows the
    // focus, so with Cancel focused the answer is false.
    const struct {
        const char* name;
        std::function<void(TErrorForm&)> act;
        bool result;
        bool noErrors;
    } cases[] = {
        {"okay", [](TErrorForm& f) { f.OkayButton->click(); }, true, false},
        {"okay (no errors)", [](TErrorForm& f) { f.OkayNoErrorsButton->click(); }, true, true},
        {"cancel", [](TErrorForm& f) { f.CancelButton->click(); }, false, false},
        {"title bar close", [](TErrorForm& f) { f.close(); }, false, false},
        {"escape presses okay", [](TErrorForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }, true, false},
        {"enter presses the focused button",
         [](TErrorForm& f) {
             f.CancelButton->setFocus();
             QTest::keyClick(f.focusWidget(), Qt::Key_Return);
         },
         false, false},
    };
    for (const auto& c : cases) {
        // Starting from both values shows that the dialog writes the flag each time, to false as
        // well as to true.
        for (const bool before : {false, true}) {
            bool noErrors = before;
            WhenOpen([&] { c.act(Form); });
            EXPECT_EQ(Form.ShowError("Failed to save game.", Err.GetContextText(), &noErrors), c.result) << c.name;
            EXPECT_EQ(noErrors, c.noErrors) << c.name;
            EXPECT_FALSE(Form.isVisible()) << c.name;
            // The count must return to 0 however the dialog was closed, or the next report would
            // be taken for one made while it is open.
            EXPECT_EQ(Form.RecursionCount, 0) << c.name;
        }
        // The flag is optional: the same answers must come back through Err.Show without one.
        WhenOpen([&] { c.act(Form); });
        EXPECT_EQ(Err.Show("Failed to save game."), c.result) << c.name << " without an out flag";
    }
}

TEST_F(ErrorFormTest, reports_while_open_are_counted_and_answered_at_once)
{
    std::vector<bool> answers;
    QString label;
    std::string memo;
    int countWhileOpen = 0;
    bool untouched = true;
    WhenOpen([&] {
        // These two reports arrive inside the modal loop of the first. They return true at once
        // instead of opening a second loop.
        answers.push_back(Err.Show("Failed to draw."));
        answers.push_back(Form.ShowError("Failed to save game.", "second context", &untouched));
        label = Form.RecursionLabel->text();
        memo = Form.MemoText();
        countWhileOpen = Form.RecursionCount;
        Form.OkayButton->click();
    });
    const std::string first = "DESCRIPTION\r\nFailed to load game.\r\n\r\n" + Err.GetContextText();
    EXPECT_TRUE(Err.Show("Failed to load game."));

    EXPECT_EQ(answers, std::vector<bool>({true, true}));
    EXPECT_TRUE(untouched) << "a counted report leaves the out flag as it was";
    // The label leaves out the report that opened the dialog: the count is 3, of which 2 came
    // while it was open.
    EXPECT_EQ(label, "Recursive attempts = 2");
    // The memo still shows the first report and not the later ones.
    EXPECT_EQ(memo, first);
    EXPECT_EQ(countWhileOpen, 3);
    EXPECT_EQ(Form.RecursionCount, 0);

    // The next report is a fresh one.
    WhenOpen([&] {
        label = Form.RecursionLabel->text();
        countWhileOpen = Form.RecursionCount;
        memo = Form.MemoText();
        Form.CancelButton->click();
    });
    EXPECT_FALSE(Err.Show("Failed to load picture."));
    // With no further reports the label reads "None" rather than 0, though the count is 1 for the
    // open dialog itself.
    EXPECT_EQ(label, "Recursive attempts = None");
    EXPECT_EQ(countWhileOpen, 1);
    EXPECT_EQ(LinesOf(memo)[1], "Failed to load picture.");
}

TEST_F(ErrorFormTest, opens_as_designed_over_the_main_window)
{
    QString caption;
    QSize size;
    bool fixed = false;
    QWidget* focus = nullptr;
    QPoint centre;
    QStringList captions;
    bool memoReadOnly = false;
    WhenOpen([&] {
        caption = Form.windowTitle();
        size = Form.size();
        // Equal minimum and maximum sizes mean that the player cannot resize the dialog.
        fixed = Form.minimumSize() == Form.maximumSize();
        // Asks the form for its own focus widget, which does not depend on the window being the
        // active one.
        focus = Form.focusWidget();
        centre = Form.frameGeometry().center();
        for (QPushButton* button : {Form.OkayButton, Form.OkayNoErrorsButton, Form.CancelButton, Form.TerminateButton,
                                    Form.LogButton})
            captions << button->text();
        memoReadOnly = Form.MainMemo->isReadOnly();
        Form.OkayButton->click();
    });
    Err.Show("Failed to load game.");

    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(size, QSize(340, 265));
    EXPECT_TRUE(fixed);
    EXPECT_EQ(focus, Form.OkayButton);
    EXPECT_LE((centre - MainWindow.frameGeometry().center()).manhattanLength(), 4);
    // The ampersands set the access keys O, K, C, T and L. They must stay different, or a key
    // would no longer press one button directly.
    EXPECT_EQ(captions, QStringList({"&Okay", "O&kay (no errors)", "&Cancel", "&Terminate application immediately",
                                     "&Log"}));
    EXPECT_TRUE(memoReadOnly);
    EXPECT_FALSE(Form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Form.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(ErrorFormTest, help_button_leaves_the_dialog_open)
{
    bool openAfterHelp = false;
    WhenOpen([&] {
        Form.HelpButton->click();
        openAfterHelp = Form.isVisible();
        // Something must still close the dialog after the help button, or Err.Show would not
        // return.
        Form.OkayButton->click();
    });
    EXPECT_TRUE(Err.Show("Failed to load game."));
    EXPECT_TRUE(openAfterHelp);
}

// The game's error dialog is built by the first report, not at start-up: that first report
// must look and answer as the dialog built beforehand does, and later ones reuse it.
#include "core/error/Err.h"
#include "support/ScriptedDialogs.h"
#include "ui/error/ErrorForm.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Each test gets a fresh main window with an on-demand dialog prepared for it. The ErrorForm
// global stays null until a report builds the form.
class ErrorFormOnDemandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Err.Reset();
        MainWindow = std::make_unique<QWidget>();
        MainWindow->setGeometry(200, 150, 760, 540);
        MainWindow->show();
        Dialog = PrepareErrorForm(MainWindow.get(), ProgramDirectory.path().toStdString());
    }
    void TearDown() override
    {
        // The window goes first and takes the dialog with it; Dialog is a plain pointer that must
        // not be used after this.
        MainWindow.reset();
        Err.Reset();
    }

    // Acts on the dialog as soon as its modal loop runs.
    void WhenOpen(std::function<void(TErrorForm&)> act)
    {
        // Call this before Err.Show, which blocks in the modal loop. ErrorForm may not exist yet,
        // so the call queues itself again until the form is visible. With the main window as
        // context, a pending call is dropped when the window is destroyed.
        QTimer::singleShot(0, MainWindow.get(), [this, act] {
            if (ErrorForm && ErrorForm->isVisible())
                act(*ErrorForm);
            else
                WhenOpen(act);
        });
    }

    QTemporaryDir ProgramDirectory;
    ScriptedDialogs User{false};
    std::unique_ptr<QWidget> MainWindow;
    TErrorFormOnDemand* Dialog = nullptr;
};

TEST_F(ErrorFormOnDemandTest, nothing_is_built_until_the_first_report_which_shows_the_dialog_with_its_text)
{
    // The on-demand dialog is already installed to receive reports, though no form exists yet.
    EXPECT_EQ(InstalledErrorDialog(), Dialog);
    EXPECT_EQ(ErrorForm, nullptr);
    EXPECT_TRUE(MainWindow->findChildren<TErrorForm*>().isEmpty());

    Err.Set("/src/core/list/StoredTextList.cpp", "TStoredTextList::Load", 41, "There is no such file.",
            "/home/player/Mosavel.ini", "", 2);
    Err.SetTrap("/src/ui/game/MosavelForm.cpp", "TMosavelForm::BeforeRun", 20);
    std::string shown;
    QWidget* parent = nullptr;
    bool centred = false;
    WhenOpen([&](TErrorForm& form) {
        shown = form.MemoText();
        parent = form.parentWidget();
        // The length is |dx| + |dy|, so a centre 2 pixels off in both directions still passes.
        centred = (form.frameGeometry().center() - MainWindow->frameGeometry().center()).manhattanLength() <= 4;
        form.OkayNoErrorsButton->click();
    });
    bool noErrors = false;
    EXPECT_TRUE(Err.Show("Failed to prepare main window.", &noErrors));

    // The context text is read after the report has been answered, so this also shows that
    // reporting leaves the context as it was.
    EXPECT_EQ(shown, "DESCRIPTION\r\nFailed to prepare main window.\r\n\r\n" + Err.GetContextText());
    EXPECT_TRUE(noErrors);
    EXPECT_EQ(parent, MainWindow.get());
    EXPECT_TRUE(centred);
    EXPECT_EQ(Dialog->Built(), ErrorForm);
    // Building the form does not put it in the place of the on-demand dialog, which stays the
    // installed one.
    EXPECT_EQ(InstalledErrorDialog(), Dialog);
}

TEST_F(ErrorFormOnDemandTest, later_reports_reuse_the_dialog_and_answer_by_their_buttons)
{
    const struct {
        const char* name;
        std::function<void(TErrorForm&)> act;
        bool answer;
    } cases[] = {
        {"okay", [](TErrorForm& f) { f.OkayButton->click(); }, true},
        {"cancel", [](TErrorForm& f) { f.CancelButton->click(); }, false},
        {"title bar close", [](TErrorForm& f) { f.close(); }, false},
    };
    TErrorForm* first = nullptr;
    for (const auto& c : cases) {
        std::string shown;
        WhenOpen([&](TErrorForm& form) {
            shown = form.MemoText();
            c.act(form);
        });
        EXPECT_EQ(Err.Show(std::string("Failed: ") + c.name), c.answer) << c.name;
        // rfind with position 0 can only match at the start, so this tests for a prefix.
        EXPECT_EQ(shown.rfind(std::string("DESCRIPTION\r\nFailed: ") + c.name + "\r\n", 0), 0u) << shown;
        // The first report builds the form; the later ones must find the same object, hidden
        // rather than deleted when it was closed.
        if (!first)
            first = ErrorForm;
        EXPECT_EQ(ErrorForm, first) << c.name;
        EXPECT_FALSE(ErrorForm->isVisible()) << c.name;
    }
    EXPECT_EQ(MainWindow->findChildren<TErrorForm*>().size(), 1);
}

TEST_F(ErrorFormOnDemandTest, goes_with_the_main_window_built_or_not)
{
    // The first pass destroys the window before any report, the second after one has built the
    // form. Both pointers must then be null and not left dangling.
    for (const bool built : {false, true}) {
        if (built) {
            WhenOpen([](TErrorForm& form) { form.OkayButton->click(); });
            Err.Show("Failed to load game.");
            ASSERT_NE(ErrorForm, nullptr);
        }
        MainWindow.reset();
        EXPECT_EQ(InstalledErrorDialog(), nullptr) << built;
        EXPECT_EQ(ErrorForm, nullptr) << built;
        // Makes a new window and dialog for the next pass; after the last pass, TearDown removes
        // them.
        SetUp();
    }
}
}  // namespace

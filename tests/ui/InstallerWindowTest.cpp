/*
 * Checks what the install window shows and how its buttons react, without installing anything.
 * PreparedForm builds the window from a program path and an argument: together they decide whether
 * it installs or uninstalls, and the path's folder is where the readme and the help file are
 * looked up. Message boxes are recorded by ScriptedDialogs, while the folder dialog is a real one
 * that a timer operates. The help window and the help file's name outlive the form, so TearDown
 * resets both.
 */
#include "InstallerFixture.h"
#include "support/ScriptedDialogs.h"

#include "core/install/InstallerMode.h"
#include "ui/help/HelpWindow.h"
#include "ui/install/InstallForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {
const std::string DistributionFolder = MOSAVEL_DIST_DIR;
const std::string VersionText = "Version 2.3, released at 27.02.2003";

// Acts on the folder dialog as soon as it is open.
void WhenFolderDialogOpens(std::function<void(QFileDialog*)> act)
{
    // The click that opens the dialog returns only after the dialog is closed, so this has to be
    // called before the click. The timer then fires in the dialog's own event loop, and queues
    // itself again as long as no folder dialog is visible.
    QTimer::singleShot(0, [act] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                // After acting, no new timer is queued: one call serves one dialog.
                act(dialog);
                return;
            }
        WhenFolderDialogOpens(act);
    });
}

class InstallerWindowTest : public InstallerFixture {
protected:
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so tests that opened no help need no check.
        delete OpenHelpWindow();
        SetApplicationHelpFile({});
        InstallerFixture::TearDown();
    }

    static std::unique_ptr<TInstallForm> PreparedForm(const std::string& programPath, const std::string& parameter)
    {
        auto form = std::make_unique<TInstallForm>(nullptr, TRunningProgram{programPath, parameter});
        form->Prepare("Mosavel", VersionText, 200, 300);
        return form;
    }
};
}  // namespace

TEST_F(InstallerWindowTest, started_as_the_installer_the_window_offers_to_install)
{
    // The file name is compared without regard to case. Only the string matters, so these
    // spellings need not exist as files.
    for (const char* name : {"Install", "INSTALL", "install"}) {
        const auto form = PreparedForm(DistributionFolder + "/" + name + std::string(ExecutableSuffix), "");
        EXPECT_EQ(form->windowTitle(), "Install Mosavel") << name;
        EXPECT_EQ(form->MainPanel->text(), "Welcome to Mosavel");
        EXPECT_EQ(form->VersionLabel->text().toStdString(), VersionText);
        EXPECT_EQ(form->InstallToLabel->text(), "The program's installation directory will be put in directory:");
        EXPECT_EQ(form->InstallButton->text(), "&Install");
        // The base directory is the program files stand-in of the (temporary) user.
        EXPECT_EQ(form->InstallToEdit->text().toStdString(), (Home / ".local/opt/").string());
        EXPECT_TRUE(form->InstallToEdit->isReadOnly());
        EXPECT_TRUE(form->BrowseButton->isEnabled());
        EXPECT_TRUE(form->ReadmeMemo->toPlainText().startsWith("Mosavel - a picture puzzle\n\n"));
        EXPECT_FALSE(form->ReadmeMemo->toPlainText().contains('\r'));
        EXPECT_EQ(form->ProgramName, "Mosavel");
        EXPECT_EQ(form->VisitMySiteButton->toolTip(), "If this doesn't work, try \"Visit my site (2)\" or the Internet");
    }
}

TEST_F(InstallerWindowTest, started_with_the_uninstall_argument_the_window_offers_to_remove_its_folder)
{
    // The argument is also read without regard to case, and it outweighs the file name: even a
    // program called Install uninstalls when given "/UNINSTALL".
    const struct {
        const char* fileName;
        const char* argument;
    } cases[] = {{"Mosavel", "/Uninstall"}, {"Mosavel", "/uninstall"}, {"Install", "/UNINSTALL"}};
    // Nothing exists at this path. The window only cuts the file name off, so ".../Mosavel
    // Setup/Mosavel" shows as ".../Mosavel Setup/".
    const std::string installation = (Home / ".local/opt/Mosavel Setup/").string();
    for (const auto& c : cases) {
        const auto form = PreparedForm(installation + c.fileName, c.argument);
        EXPECT_EQ(form->windowTitle(), "Uninstall Mosavel") << c.fileName << " " << c.argument;
        EXPECT_EQ(form->MainPanel->text(), "Bye from Mosavel");
        EXPECT_EQ(form->InstallToLabel->text(), "The following directory will be deleted:");
        EXPECT_EQ(form->InstallButton->text(), "Un&install");
        EXPECT_EQ(form->InstallToEdit->text().toStdString(), installation);
        EXPECT_TRUE(form->InstallToEdit->isReadOnly());
        EXPECT_FALSE(form->BrowseButton->isEnabled());
    }
}

TEST_F(InstallerWindowTest, a_missing_readme_leaves_the_memo_empty_and_says_nothing)
{
    ScriptedDialogs user;
    // Root holds only the fixture's folders, so there is no readme beside this program.
    const auto form = PreparedForm((Root / "Install").string(), "");
    EXPECT_TRUE(form->ReadmeMemo->toPlainText().isEmpty());
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_TRUE(user.errors.empty());
}

TEST_F(InstallerWindowTest, an_empty_directory_warns_and_the_window_closes_after_one_attempt)
{
    ScriptedDialogs user;
    for (const char* argument : {"", "/Uninstall"}) {
        const auto form = PreparedForm(DistributionFolder + "/Install", argument);
        form->show();
        // The field is read-only for the user, but code can still clear it.
        form->InstallToEdit->clear();
        form->InstallButton->click();
        ASSERT_EQ(user.boxes.size(), 1u) << argument;
        EXPECT_EQ(user.boxes[0].text, "(Un)Installation directory is empty.");
        EXPECT_EQ(user.boxes[0].caption, "Warning");
        // One attempt uses the window up, whatever its outcome here, so the next pass builds a new
        // form.
        EXPECT_FALSE(form->InstallButton->isEnabled());
        EXPECT_FALSE(form->isVisible());
        user.boxes.clear();
    }
}

TEST_F(InstallerWindowTest, browse_puts_the_chosen_folder_with_a_delimiter_and_cancel_changes_nothing)
{
    std::filesystem::create_directories(Root / "Games base");
    const auto form = PreparedForm(DistributionFolder + "/Install", "");
    const QString before = form->InstallToEdit->text();

    WhenFolderDialogOpens([](QFileDialog* dialog) { dialog->reject(); });
    form->BrowseButton->click();
    EXPECT_EQ(form->InstallToEdit->text(), before);

    const QString chosen = QString::fromStdString((Root / "Games base").string());
    WhenFolderDialogOpens([chosen](QFileDialog* dialog) {
        dialog->setDirectory(chosen);
        dialog->selectFile(chosen);
        // QFileDialog::accept is protected, while QDialog declares it public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    form->BrowseButton->click();
    // The dialog returns the folder without a trailing slash; the form adds it because the
    // installation's folder name is appended to this text.
    EXPECT_EQ(form->InstallToEdit->text(), chosen + "/");
}

TEST_F(InstallerWindowTest, help_and_license_terms_open_their_topics_of_the_distributed_help)
{
    const auto form = PreparedForm(DistributionFolder + "/Install", "");
    EXPECT_EQ(ApplicationHelpFile().toStdString(), DistributionFolder + "/Help.hlp");
    // The topics are the two numbers PreparedForm gives to Prepare, 200 for help and 300 for the
    // license terms.
    const struct {
        QPushButton* button;
        int topic;
    } cases[] = {{form->HelpButton, 200}, {form->LicenseTermsButton, 300}};
    for (const auto& c : cases) {
        c.button->click();
        // The window is not closed between the two clicks, so the second one must change the topic
        // shown. It is fetched anew each time, so the test does not depend on whether the same
        // window is reused.
        ASSERT_NE(OpenHelpWindow(), nullptr);
        EXPECT_EQ(OpenHelpWindow()->Topic(), c.topic);
        EXPECT_TRUE(OpenHelpWindow()->TopicFound()) << c.topic;
    }
}

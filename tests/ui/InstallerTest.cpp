// The install and uninstall procedures on a real distribution folder, for a temporary user.
#include "InstallerFixture.h"
#include "support/ScriptedDialogs.h"

#include "core/error/UserDialogs.h"
#include "platform/Program.h"
#include "platform/Registry.h"
#include "platform/UninstallRegistry.h"
#include "ui/install/InstallForm.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {
// The tests only read this folder: SetUp copies it under Root, and every install runs from that
// copy.
const fs::path DistributionFolder = MOSAVEL_DIST_DIR;
// These are compared byte for byte with the distribution after an install. The menu names the last
// three without their extension, so "Readme.txt" is looked for as "Readme.desktop".
const char* const Documents[] = {"Help.hlp", "Readme.txt", "Send me an email.url", "Visit my site.url"};

// Each press builds a window of its own, while the files under Home, the registry and the dialog
// record in User carry over from one press to the next within a test. A test can therefore
// install, change something and uninstall, but must clear User.boxes or User.errors where it
// counts what a later press shows.
class InstallerTest : public InstallerFixture {
protected:
    // The base class goes first, since Root and Home are used for all the paths below.
    void SetUp() override
    {
        InstallerFixture::SetUp();
        // The real distribution, except that its program is a small one that records how it
        // was started and whether it could take the instance lock: the real game would open
        // its window here.
        Distribution = Root / "Media" / "Mosavel Setup";
        // The recursive copy creates the last folder itself but not the ones above it, so only the
        // parent is made here. The name with a space in it also puts the quoting of paths to the
        // test.
        fs::create_directories(Distribution.parent_path());
        fs::copy(DistributionFolder, Distribution, fs::copy_options::recursive);
        // The script writes to "started.tmp" and then renames it, so whoever sees "started" finds
        // it complete. flock -n fails at once instead of waiting when the lock is held. The record
        // is path, lock state and arguments; with no arguments it ends in a space, as in
        // ".../Mosavel free ".
        WriteFile(Distribution / "Install",
                  "#!/bin/sh\n"
                  "if flock -n \"$XDG_RUNTIME_DIR/Mutex_ProgramInstance_Mosavel\" true; then lock=free; else lock=held; fi\n"
                  "printf '%s %s %s' \"$0\" \"$lock\" \"$*\" > \"$HOME/started.tmp\" && mv \"$HOME/started.tmp\" \"$HOME/started\"\n");
        // The script must be executable to be started. The add option sets the owner's bits and
        // leaves the others as they are.
        fs::permissions(Distribution / "Install", fs::perms::owner_all, fs::perm_options::add);
        // This is where the installer is expected to go when the folder field keeps its first
        // value: a base of ~/.local/opt plus the name of the distribution's folder.
        Installation = Home / ".local/opt/Mosavel Setup";
        Program = Installation / "Mosavel";
        Menu = Home / ".local/share/applications/Mosavel Setup";
        DesktopLink = Home / "Desktop/Mosavel.desktop";
        // The installer runs as the only instance, as the entry point makes sure.
        ASSERT_FALSE(IsProgramInstanceRunning("Mosavel"));
    }

    void TearDown() override
    {
        // The test process lives on after this test, and the next SetUp asserts that no instance
        // is running, so the lock has to be given back here.
        ReleaseProgramInstance();
        InstallerFixture::TearDown();
    }

    // One press of the window's Install button, with the user's answers queued.
    void Press(const std::string& programPath, const std::string& argument, std::deque<int> answers,
               const std::string& base = {})
    {
        // Answers left over from an earlier press are dropped. With an empty queue the questions
        // count as agreed to, which is how the plain Install() and Uninstall() get through.
        User.answers = std::move(answers);
        // The path says which folder is installed from or removed, and the argument decides
        // between the two: empty installs, "/Uninstall" removes.
        TInstallForm form(nullptr, TRunningProgram{programPath, argument});
        form.Prepare("Mosavel", "Version 2.3, released at 27.02.2003", 200, 300);
        // Without a base the field keeps what Prepare put there.
        if (!base.empty())
            form.InstallToEdit->setText(QString::fromStdString(base));
        form.show();
        // The tests look at the disk as soon as this returns, so the whole procedure has to run
        // inside the click. The program it starts is a separate process, which StartRecord waits
        // for.
        form.InstallButton->click();
    }

    void Install(std::deque<int> answers = {}) { Press((Distribution / "Install").string(), "", std::move(answers)); }
    // The path is that of the installed program, because the folder to remove is the one it lies
    // in.
    void Uninstall(std::deque<int> answers = {}) { Press(Program.string(), "/Uninstall", std::move(answers)); }

    // What the started program recorded, once it has run.
    std::string StartRecord()
    {
        const fs::path record = Home / "started";
        // 200 rounds of 25 ms give the started process about five seconds, and the loop ends as
        // soon as the record is there. After a timeout the caller's comparison fails.
        for (int i = 0; i < 200 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return ReadFile(record);
    }

    static std::string Registry(const std::string& name)
    {
        // A value that is gone reads as an empty string. That alone does not tell a missing key
        // from an empty value, so the uninstall test also asks KeyExists.
        return TRegistry().ReadString(GetUninstallKey("Mosavel"), name);
    }

    // An empty target is found in any text, so with "" only the existence and the format of the
    // launcher are checked. A failed ASSERT leaves this helper but not the test that called it.
    static void ExpectValidLauncher(const fs::path& launcher, const std::string& target)
    {
        ASSERT_TRUE(fs::exists(launcher)) << launcher;
        QProcess validate;
        validate.start("desktop-file-validate", {QString::fromStdString(launcher.string())});
        // This is also false when the validator can not be started, so the test needs
        // desktop-file-validate on the machine.
        ASSERT_TRUE(validate.waitForFinished(10000));
        EXPECT_EQ(validate.exitCode(), 0) << launcher << "\n" << validate.readAllStandardOutput().toStdString();
        EXPECT_NE(ReadFile(launcher).find(target), std::string::npos) << launcher << " does not name " << target;
    }

    std::vector<std::string> BoxTexts() const
    {
        // The texts come in the order the boxes were shown, so a test can compare a whole
        // conversation at once.
        std::vector<std::string> texts;
        for (const auto& box : User.boxes)
            texts.push_back(box.text);
        return texts;
    }

    ScriptedDialogs User;
    fs::path Distribution, Installation, Program, Menu, DesktopLink;
};
}  // namespace

TEST_F(InstallerTest, install_copies_the_distribution_links_it_registers_it_and_starts_it)
{
    Install();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(User.errors.empty()) << User.errors.front().description << "\n" << User.errors.front().contextText;
    ASSERT_FALSE(User.boxes.empty());
    EXPECT_EQ(User.boxes[0].text, "Install the program in directory \"" + Installation.string() + "\"?");
    EXPECT_EQ(User.boxes[0].caption, "Query");

    for (const char* document : Documents)
        EXPECT_EQ(ReadFile(Installation / document), ReadFile(Distribution / document)) << document;
    EXPECT_TRUE(fs::exists(Installation / "Pictures/Sunset.jpg"));
    // Together with the next check this shows that the program is installed under another name:
    // "Install" in the distribution becomes "Mosavel", with the same contents.
    EXPECT_FALSE(fs::exists(Installation / "Install"));
    EXPECT_EQ(ReadFile(Program), ReadFile(Distribution / "Install"));

    ExpectValidLauncher(DesktopLink, Program.string());
    ExpectValidLauncher(Menu / "Mosavel.desktop", Program.string());
    ExpectValidLauncher(Menu / "Uninstall.desktop", Program.string());
    // This launcher names the same program as the others; the argument alone makes it uninstall.
    EXPECT_NE(ReadFile(Menu / "Uninstall.desktop").find("/Uninstall"), std::string::npos);
    for (const char* link : {"Readme", "Send me an email", "Visit my site"})
        ExpectValidLauncher(Menu / (std::string(link) + ".desktop"), "");
    // The help opens in the game's own help window, on the game window's topic.
    ExpectValidLauncher(Menu / "Help.desktop", Program.string());
    EXPECT_NE(ReadFile(Menu / "Help.desktop").find("--help-topic 100"), std::string::npos);
    EXPECT_EQ(ReadFile(Menu / "Help.desktop").find("Help.hlp"), std::string::npos);

    EXPECT_EQ(Registry("DisplayName"), "Mosavel");
    // The path contains a space ("Mosavel Setup"), so without the quotes the command would break
    // apart there.
    EXPECT_EQ(Registry("UninstallString"), "\"" + Program.string() + "\" /Uninstall");

    // Started as the installed program, without arguments, and free to take the lock.
    EXPECT_EQ(StartRecord(), Program.string() + " free ");
}

TEST_F(InstallerTest, reinstalling_replaces_the_program_and_keeps_the_options_file)
{
    Install();
    ASSERT_TRUE(fs::exists(Program));
    WriteFile(Installation / "Mosavel.ini", "[Options]\r\nColumns=12\r\n");
    // With other contents in place, the comparison after the second install can only hold if the
    // program was really written again.
    WriteFile(Program, "an older program");
    fs::remove(Home / "started");
    Install();
    EXPECT_TRUE(User.errors.empty());
    EXPECT_EQ(ReadFile(Installation / "Mosavel.ini"), "[Options]\r\nColumns=12\r\n");
    EXPECT_EQ(ReadFile(Program), ReadFile(Distribution / "Install"));
    ExpectValidLauncher(DesktopLink, Program.string());
    EXPECT_EQ(StartRecord(), Program.string() + " free ");
}

TEST_F(InstallerTest, declining_the_install_question_changes_nothing)
{
    Install({MessageBoxResult::Cancel});
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_TRUE(User.errors.empty());
    EXPECT_FALSE(fs::exists(Installation));
    EXPECT_FALSE(fs::exists(DesktopLink));
    EXPECT_FALSE(fs::exists(Menu));
    // Not even the registry's file may exist, so neither the declined install nor making a
    // TRegistry here may create it.
    EXPECT_FALSE(fs::exists(TRegistry().FilePath()));
    EXPECT_FALSE(fs::exists(Home / "started"));
}

TEST_F(InstallerTest, uninstall_removes_the_installation_its_links_and_its_entry)
{
    Install();
    ASSERT_TRUE(fs::exists(Program));
    // A link inside the installation to a folder outside it: the link goes, the folder stays.
    fs::create_directories(Root / "Precious");
    WriteFile(Root / "Precious/keep.txt", "keep");
    // The link lies one level down, so it is met while the removal works through a subfolder and
    // not only at the top.
    fs::create_directory_symlink(Root / "Precious", Installation / "Pictures/linked");
    // The install question is in the record too; without this the list below would not match.
    User.boxes.clear();

    Uninstall();
    EXPECT_TRUE(User.errors.empty()) << User.errors.front().description << "\n" << User.errors.front().contextText;
    // The question comes first and names the folder with a closing slash; the result follows it.
    const std::vector<std::string> expected = {
        "Delete directory \"" + Installation.string() + "/\" (and all contained files)?",
        "Uninstallation successful. Some files that were in use were not deleted."};
    EXPECT_EQ(BoxTexts(), expected);
    EXPECT_FALSE(fs::exists(Installation));
    EXPECT_FALSE(fs::exists(DesktopLink));
    EXPECT_FALSE(fs::exists(Menu));
    EXPECT_EQ(Registry("UninstallString"), "");
    EXPECT_FALSE(TRegistry().KeyExists(GetUninstallKey("Mosavel")));
    EXPECT_EQ(ReadFile(Root / "Precious/keep.txt"), "keep");
}

TEST_F(InstallerTest, uninstall_keeps_the_players_saved_games_and_says_where)
{
    Install();
    ASSERT_TRUE(fs::exists(Program));
    const fs::path games = Installation / "MosavelGames";
    // The subfolder shows that the whole tree is kept, not just the files directly in the games
    // folder.
    fs::create_directories(games / "Old ones");
    WriteFile(games / "Lake.mvg", "[MosavelGame]\r\n");
    WriteFile(games / "Old ones/Sunset.mvg", "[MosavelGame]\r\n");
    // The options file gets the same contents as a saved game, so what is kept must be decided by
    // the folder and not by what a file holds.
    WriteFile(Installation / "Mosavel.ini", "[MosavelGame]\r\n");
    User.boxes.clear();

    Uninstall();
    EXPECT_TRUE(User.errors.empty()) << User.errors.front().description << "\n" << User.errors.front().contextText;
    // A fatal check, because the next line takes the second text by index.
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(BoxTexts()[1], "Uninstallation successful. Some files that were in use were not deleted.\n\n"
                             "Your saved games are kept in \"" + games.string() + "/\".");
    EXPECT_EQ(ReadFile(games / "Lake.mvg"), "[MosavelGame]\r\n");
    EXPECT_EQ(ReadFile(games / "Old ones/Sunset.mvg"), "[MosavelGame]\r\n");
    // Nothing else of the installation is left.
    std::vector<std::string> left;
    // The iterator does not go into subfolders, so the list holds just the top-level names and the
    // games folder counts once.
    for (const auto& entry : fs::directory_iterator(Installation))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"MosavelGames"});
    EXPECT_FALSE(fs::exists(DesktopLink));
    EXPECT_FALSE(fs::exists(Menu));
}

TEST_F(InstallerTest, an_empty_games_folder_or_a_link_of_its_name_goes_with_the_installation)
{
    // An empty folder keeps nothing of the player's; a link of that name is no games folder,
    // and what it points at is not part of the installation.
    for (const bool link : {false, true}) {
        // The second round can install afresh because the first one ended with the installation
        // gone. "Elsewhere" stays between the rounds, and creating it again does no harm.
        Install();
        ASSERT_TRUE(fs::exists(Program));
        const fs::path games = Installation / "MosavelGames";
        fs::create_directories(Root / "Elsewhere");
        WriteFile(Root / "Elsewhere/keep.mvg", "keep");
        if (link)
            fs::create_directory_symlink(Root / "Elsewhere", games);
        else
            fs::create_directories(games);
        User.boxes.clear();
        Uninstall();
        ASSERT_EQ(BoxTexts().size(), 2u);
        EXPECT_EQ(BoxTexts()[1], "Uninstallation successful. Some files that were in use were not deleted.") << link;
        EXPECT_FALSE(fs::exists(Installation)) << link;
        EXPECT_EQ(ReadFile(Root / "Elsewhere/keep.mvg"), "keep");
    }
}

TEST_F(InstallerTest, declining_the_uninstall_question_changes_nothing)
{
    Install();
    // Read before the uninstall, so the last check compares with what the install really wrote.
    const std::string entry = Registry("UninstallString");
    User.boxes.clear();
    Uninstall({MessageBoxResult::Cancel});
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_TRUE(fs::exists(Program));
    EXPECT_TRUE(fs::exists(DesktopLink));
    EXPECT_TRUE(fs::exists(Menu / "Uninstall.desktop"));
    EXPECT_EQ(Registry("UninstallString"), entry);
}

TEST_F(InstallerTest, uninstall_refuses_the_root_and_the_home_folder)
{
    WriteFile(Home / "notes.txt", "mine");
    // The third path reaches the home folder only once ".." is resolved: Home/.local/../Mosavel
    // lies in Home. A comparison of the unresolved text would let it through.
    for (const fs::path& program : {fs::path("/Mosavel"), Home / "Mosavel", Home / ".local/../Mosavel"}) {
        User.boxes.clear();
        User.errors.clear();
        Press(program.string(), "/Uninstall", {});
        EXPECT_TRUE(User.boxes.empty()) << program << ": nothing may be asked before the refusal";
        ASSERT_EQ(User.errors.size(), 1u) << program;
        EXPECT_EQ(User.errors[0].description, "Failed to uninstall program.");
        // One message serves for all three paths, so the root case mentions the home folder as
        // well.
        EXPECT_NE(User.errors[0].contextText.find("the home folder"), std::string::npos) << User.errors[0].contextText;
    }
    EXPECT_EQ(ReadFile(Home / "notes.txt"), "mine");
}

TEST_F(InstallerTest, the_installer_refuses_to_run_from_the_root_folder)
{
    // The path alone has to bring about the refusal, before any question is asked.
    Press("/Install", "", {});
    EXPECT_TRUE(User.boxes.empty());
    ASSERT_EQ(User.errors.size(), 1u);
    EXPECT_EQ(User.errors[0].description,
              "Failed to install program. Check to see if you have rights to write in the installation directory.");
    EXPECT_NE(User.errors[0].contextText.find("root folder"), std::string::npos);
    // The base folder may have been created by then, but nothing may have been put in it.
    EXPECT_TRUE(!fs::exists(Home / ".local/opt") || fs::is_empty(Home / ".local/opt"));
    EXPECT_FALSE(fs::exists(DesktopLink));
}

TEST_F(InstallerTest, the_installation_may_not_lie_in_the_installers_own_folder)
{
    // The folder's name is added to the base. With ".../Media" the target is the distribution
    // itself, ".../Media/Mosavel Setup"; with the distribution as base it would be a "Mosavel
    // Setup" inside it. Both must be refused.
    for (const fs::path& base : {Distribution.parent_path(), Distribution}) {
        User.errors.clear();
        Press((Distribution / "Install").string(), "", {}, base.string() + "/");
        EXPECT_TRUE(User.boxes.empty()) << base;
        ASSERT_EQ(User.errors.size(), 1u) << base;
        EXPECT_NE(User.errors[0].contextText.find("can not lie in the folder of the installer"), std::string::npos);
    }
    // The first base would have made the installer write over its own source, so the source must
    // still be there.
    EXPECT_TRUE(fs::exists(Distribution / "Install"));
    EXPECT_FALSE(fs::exists(Distribution / "Mosavel Setup"));
}

/*
 * Checks which folders the game picks for its settings, data, shared files and best results, given
 * the folder its program sits in. A writable folder keeps the first three beside the program,
 * while an installed copy or an unwritable folder sends settings and data to the user's folders;
 * results go to the user's data folder in each case tried. The fixture points the XDG variables
 * into a test folder, so both the returned paths and the folders created along the way can be
 * inspected.
 */
#include "platform/GameFolders.h"

#include "TestHome.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Fresh user folders for one test; the program's own folders are made by the test.
class GameFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = TestHome::MakeFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        config = root + "/config";
        data = root + "/data";
        savedConfig = std::getenv("XDG_CONFIG_HOME");
        savedData = std::getenv("XDG_DATA_HOME");
        // Both folders are only named here, not created, so a test can see what GetGameFoldersFor
        // makes itself.
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
    }
    // The environment belongs to the whole process, so the redirection must end with the test or
    // later ones would use its folders.
    void TearDown() override
    {
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    }

    // The returned path ends in a slash, the form in which the game's folders are reported, so
    // tests can compare plain strings.
    std::string Folder(const std::string& name) const
    {
        fs::create_directories(root + "/" + name);
        return root + "/" + name + "/";
    }
    // Checks settings and data only. Shared differs between the cases, so tests compare it
    // themselves.
    void ExpectUserFolders(const TGameFolders& folders) const
    {
        EXPECT_EQ(folders.Config, config + "/Mosavel/");
        EXPECT_EQ(folders.Data, data + "/Mosavel/");
    }

    std::string root, config, data, savedConfig, savedData;
};

// Masks out the file type, so a private folder with 040700 gives 0700. An unreadable or missing
// path gives 0, which fails a comparison with 0700.
mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}
}  // namespace

TEST_F(GameFolders, own_copy_in_a_writable_folder_keeps_everything_beside_the_program)
{
    const std::string program = Folder("portable");
    // The program folder may be written with or without its final slash; the results carry it
    // either way.
    for (const std::string& written : {program, program.substr(0, program.size() - 1)}) {
        const TGameFolders folders = GetGameFoldersFor(written);
        EXPECT_EQ(folders.Config, program);
        EXPECT_EQ(folders.Data, program);
        EXPECT_EQ(folders.Shared, program);
    }
    EXPECT_FALSE(fs::exists(config)) << "nothing is made in the user's folders but the results' folder";
    ASSERT_TRUE(fs::is_directory(data + "/Mosavel"));
    // Exactly one entry, so nothing was made beside the results' folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_empty(data + "/Mosavel"));
}

// Whatever the copy, the best results go to the user's data folder, which no uninstall or
// removal of the program's folder touches.
TEST_F(GameFolders, best_results_live_in_the_user_data_folder_for_every_kind_of_copy)
{
    const std::string prefix = Folder("usr");
    fs::create_directories(prefix + "bin");
    fs::create_directories(prefix + "share/mosavel");
    TestHome::WriteFile(prefix + "share/mosavel/Help.hlp", "<a name=\"100\"></a>");
    struct Case {
        const char* kind;
        std::string program;
    };
    const Case cases[] = {
        {"own copy in a writable folder", Folder("portable")},
        {"installed copy", prefix + "bin/"},
        {"program folder that is gone", root + "/missing/"},
    };
    for (const Case& c : cases) {
        // Removes what the previous case created, so each case has to make the folder again.
        fs::remove_all(data);
        const TGameFolders folders = GetGameFoldersFor(c.program);
        EXPECT_EQ(folders.Results, data + "/Mosavel/") << c.kind;
        EXPECT_EQ(ModeOf(data + "/Mosavel"), 0700u) << c.kind << ": made when missing, private to the player";
    }
}

TEST_F(GameFolders, installed_copy_uses_the_user_folders_even_where_it_may_write)
{
    const std::string prefix = Folder("usr");
    fs::create_directories(prefix + "bin");
    fs::create_directories(prefix + "share/mosavel");
    TestHome::WriteFile(prefix + "share/mosavel/Help.hlp", "<a name=\"100\"></a>");
    // Establishes that writability alone would have kept the files beside the program, so the user
    // folders below can only come from recognising an installation.
    ASSERT_TRUE(IsWritableFolder(prefix + "bin/"));

    const TGameFolders folders = GetGameFoldersFor(prefix + "bin/");
    ExpectUserFolders(folders);
    // Found relative to the program: usr/bin/ leads to usr/share/mosavel/.
    EXPECT_EQ(folders.Shared, prefix + "share/mosavel/");
    // Made when missing, private to the player.
    EXPECT_EQ(ModeOf(config + "/Mosavel"), 0700u);
    EXPECT_EQ(ModeOf(data + "/Mosavel"), 0700u);
    // The parent did not exist either, and is made just as private.
    EXPECT_EQ(ModeOf(config), 0700u);

    // A folder named like the shared one but without the help file is no installation.
    const std::string lookalike = Folder("lookalike");
    fs::create_directories(lookalike + "bin");
    // Help.hlp is itself a folder here, so a check that something of that name exists would be
    // fooled.
    fs::create_directories(lookalike + "share/mosavel/Help.hlp");
    EXPECT_EQ(GetGameFoldersFor(lookalike + "bin/").Data, lookalike + "bin/");
}

TEST_F(GameFolders, program_folder_that_is_gone_or_not_a_folder_uses_the_user_folders)
{
    TestHome::WriteFile(root + "/file", "x");
    // One path leads nowhere, the other treats a plain file as a folder.
    for (const std::string& program : {root + "/missing/", root + "/file/"}) {
        EXPECT_FALSE(IsWritableFolder(program)) << program;
        ExpectUserFolders(GetGameFoldersFor(program));
    }
    EXPECT_TRUE(fs::is_directory(data + "/Mosavel"));
}

TEST_F(GameFolders, folder_without_write_permission_uses_the_user_folders)
{
    const std::string program = Folder("locked");
    fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Permissions do not bind the superuser: the decision runs in a child without privileges.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, because a process that has given up the superuser's id may
        // no longer change it. Exit code 2 keeps this failure apart from a wrong folder choice.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        const TGameFolders folders = GetGameFoldersFor(program);
        const bool user = folders.Config == config + "/Mosavel/" && folders.Data == data + "/Mosavel/";
        // The exit code is the child's only report, since a failed expectation there would not
        // reach the parent's test result. _exit also skips the exit handlers and buffered output
        // inherited from the parent. Shared still names the program's folder, which needs reading
        // only.
        _exit(!IsWritableFolder(program) && user && folders.Shared == program ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a folder the player may not write was taken for the game's files";
}

TEST_F(GameFolders, read_only_file_system_uses_the_user_folders)
{
    const std::string source = Folder("source");
    const std::string program = Folder("read-only");
    if (mount(source.c_str(), program.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "mounting a read-only view needs root (" << std::strerror(errno) << ")";
    // Linux ignores the read-only flag when a bind mount is first made, so a second call has to
    // apply it.
    const bool remounted = mount(nullptr, program.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    // Saved now, because the checks and umount may change errno before the message is built.
    const int remountError = errno;
    if (remounted) {
        // The permission bits still allow writing here, so looking at them alone would give the
        // wrong answer.
        EXPECT_FALSE(IsWritableFolder(program));
        ExpectUserFolders(GetGameFoldersFor(program));
    }
    // Must come before the skip below, which leaves the function and would leave the mount in
    // place.
    umount(program.c_str());
    if (!remounted)
        GTEST_SKIP() << "remounting read-only failed (" << std::strerror(remountError) << ")";
}

/*
 * Runs renaming, deleting, copying, read-only removal and size queries against real files on disk.
 * Every test has a working folder, which the functions may change, and an outside folder, which
 * links lead into and which has to survive as it was made. Rename and delete report failure by
 * raising TRaisedErr with the details left in the global Err, whereas copy reports through a
 * message box that the fixture's scripted dialogs record. The helpers prepare files and
 * permissions, and the link tests end by comparing the outside folder with its starting state.
 */
#include "platform/Files.h"

#include "TestHome.h"
#include "core/error/Err.h"
#include "core/error/SystemError.h"
#include "support/ScriptedDialogs.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Err outlives a single test, so values left by an earlier one could otherwise satisfy the
        // checks here.
        Err.Reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Folder = TestHome::MakeFolder(std::string("files-") + info->name());
        Outside = TestHome::MakeFolder(std::string("outside-") + info->name());
        TestHome::WriteFile(Outside + "/keep.txt", "outside");
        fs::create_directories(Outside + "/deeper");
        TestHome::WriteFile(Outside + "/deeper/keep2.txt", "outside too");
    }

    // Makes missing parent folders first, so tests can name deep paths directly. The full path is
    // returned, which lets a call be nested in MakeReadOnly.
    std::string Write(const std::string& relative, const std::string& content = "x")
    {
        const std::string path = Folder + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        TestHome::WriteFile(path, content);
        return path;
    }

    // Takes the write bit from owner, group and others but keeps read and execute. On a folder
    // this blocks adding and removing entries, for users whom permissions bind.
    static void MakeReadOnly(const std::string& path)
    {
        fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }

    // Follows links: given a link, it answers for the file behind it.
    static bool OwnerMayWrite(const std::string& path)
    {
        return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
    }

    // The outside folder as the tests made it: two files, nothing else.
    void ExpectOutsideUntouched()
    {
        EXPECT_EQ(TestHome::ReadFile(Outside + "/keep.txt"), "outside");
        EXPECT_EQ(TestHome::ReadFile(Outside + "/deeper/keep2.txt"), "outside too");
        // Content checks catch overwriting and deletion, the count catches additions. The three
        // entries are keep.txt, deeper and deeper/keep2.txt; the iterator does not descend into
        // linked folders.
        size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(Outside))
            ++entries;
        EXPECT_EQ(entries, 3u) << "nothing was added to the outside folder";
    }

    std::string Folder;
    std::string Outside;
    // Records the message boxes that a call shows, so a test can count them and read their text.
    ScriptedDialogs User;
};
}  // namespace

TEST_F(FilesTest, path_exists_for_files_directories_and_links)
{
    const std::string file = Write("a.txt");
    // The link's target is never created. PathExists must answer for the link itself, where
    // fs::exists would follow it and say no.
    fs::create_symlink(Folder + "/gone", Folder + "/dangling");
    EXPECT_FALSE(PathExists(""));
    EXPECT_TRUE(PathExists(file));
    EXPECT_TRUE(PathExists(Folder));
    EXPECT_TRUE(PathExists(Folder + "/"));
    EXPECT_TRUE(PathExists(Folder + "/dangling"));
    EXPECT_FALSE(PathExists(Folder + "/missing.txt"));
}

TEST_F(FilesTest, remove_read_only_makes_a_file_writable_and_never_touches_a_link_target)
{
    const std::string file = Write("ro.txt");
    MakeReadOnly(file);
    RemoveReadOnly(file);
    EXPECT_TRUE(OwnerMayWrite(file));

    const std::string plain = Write("plain.txt");
    // This file is already writable by its owner, so its mode has to come back exactly as set,
    // without write permission for the group.
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    RemoveReadOnly(plain);
    EXPECT_EQ(fs::status(plain).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Changing permissions through a link normally affects the target, so the target's missing
    // write bit shows whether the link was followed.
    MakeReadOnly(Outside + "/keep.txt");
    fs::create_symlink(Outside + "/keep.txt", Folder + "/link.txt");
    RemoveReadOnly(Folder + "/link.txt");
    EXPECT_FALSE(OwnerMayWrite(Outside + "/keep.txt"));
}

TEST_F(FilesTest, rename_with_overwrite_replaces_a_read_only_target)
{
    const std::string source = Write("new.exe", "new");
    const std::string target = Write("old.exe", "old");
    MakeReadOnly(target);
    EXPECT_TRUE(MyRenameFile(source, target, true));
    EXPECT_EQ(TestHome::ReadFile(target), "new");
    EXPECT_FALSE(fs::exists(source));
}

TEST_F(FilesTest, rename_onto_an_existing_target_without_overwrite_fails_and_keeps_both)
{
    const std::string source = Write("a.txt", "a");
    const std::string target = Write("b.txt", "b");
    EXPECT_THROW(MyRenameFile(source, target, false), TRaisedErr);
    EXPECT_EQ(Err.Description, "Failed to rename.");
    EXPECT_EQ(Err.Parameter1, source);
    EXPECT_EQ(Err.Parameter2, target);
    // The refusal is the function's own decision, not a failed system call, so no system code is
    // recorded.
    EXPECT_EQ(Err.SystemErrorCode, 0);
    EXPECT_EQ(Err.RaiseFunction, "MyRenameFile");
    EXPECT_EQ(TestHome::ReadFile(source), "a");
    EXPECT_EQ(TestHome::ReadFile(target), "b");

    // Permission to overwrite does not excuse a missing source.
    EXPECT_THROW(MyRenameFile(Folder + "/missing.txt", Folder + "/c.txt", true), TRaisedErr);
}

TEST_F(FilesTest, rename_that_changes_case_or_names_the_same_file_keeps_the_file)
{
    const std::string lower = Write("a.txt", "content");
    // On a case-sensitive file system these are two names, so the old one must be gone afterwards.
    EXPECT_TRUE(MyRenameFile(lower, Folder + "/A.TXT", true));
    EXPECT_EQ(TestHome::ReadFile(Folder + "/A.TXT"), "content");
    EXPECT_FALSE(fs::exists(lower));

    // The two paths differ as text but name one file. Clearing the target first to make room would
    // destroy the source, and comparing the strings would not reveal it.
    EXPECT_TRUE(MyRenameFile(Folder + "/A.TXT", Folder + "/./A.TXT", true));
    EXPECT_EQ(TestHome::ReadFile(Folder + "/A.TXT"), "content") << "overwrite must not delete its own file";
}

TEST_F(FilesTest, rename_moves_a_directory)
{
    Write("dir/inner.txt", "i");
    EXPECT_TRUE(MyRenameFile(Folder + "/dir", Folder + "/moved", false));
    EXPECT_EQ(TestHome::ReadFile(Folder + "/moved/inner.txt"), "i");
}

TEST_F(FilesTest, delete_removes_hidden_and_read_only_entries_of_the_whole_tree)
{
    Write("visible.txt");
    Write(".hidden");
    MakeReadOnly(Write("read-only.txt"));
    Write(".config/settings.ini");
    Write("sub/deep/file.txt");
    // A pipe is neither file nor folder, yet it must be removed too, or its folder would not be
    // empty and could not go.
    mkfifo((Folder + "/sub/pipe").c_str(), 0600);
    // Removing an entry needs write permission on the folder that holds it, so deletion has to
    // restore that on both levels before it can empty them. The files and the pipe are made first,
    // while the folders still accept them.
    MakeReadOnly(Folder + "/sub/deep");
    MakeReadOnly(Folder + "/sub");

    DeleteDirectoryNoErrors(Folder + "/");
    EXPECT_FALSE(fs::exists(Folder));
}

TEST_F(FilesTest, delete_removes_links_but_never_what_they_point_at)
{
    Write("program");
    fs::create_directory_symlink(Outside, Folder + "/home-link");
    fs::create_symlink(Outside + "/keep.txt", Folder + "/file-link");
    fs::create_directories(Folder + "/sub");
    fs::create_directory_symlink(Outside + "/deeper", Folder + "/sub/deeper-link");
    MakeReadOnly(Outside + "/deeper");

    DeleteDirectoryNoErrors(Folder);
    EXPECT_FALSE(fs::exists(Folder));
    // Gives the write permission back before the second deletion, which could then really remove
    // keep2.txt if it followed the link.
    fs::permissions(Outside + "/deeper", fs::perms::owner_write, fs::perm_options::add);
    ExpectOutsideUntouched();

    // A link handed over as the directory itself goes, and its target stays.
    fs::create_directory_symlink(Outside, Folder);
    // With a slash at the end, path lookup goes through the link to the folder behind it. The
    // slash must therefore not decide what is deleted.
    DeleteDirectoryNoErrors(Folder + "/");
    // Looks at the link itself, because fs::exists would also say no for a link left behind with
    // its target gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Folder)));
    ExpectOutsideUntouched();
}

TEST_F(FilesTest, delete_of_a_path_that_is_no_directory_raises_can_not_find_directory)
{
    const std::string file = Write("file.txt");
    // Covers a missing path with and without the final slash, and a plain file. Parameter1 must
    // repeat the path just as it was passed, slash included.
    for (const std::string& path : {Folder + "/missing", Folder + "/missing/", file}) {
        EXPECT_THROW(DeleteDirectoryNoErrors(path), TRaisedErr) << path;
        EXPECT_EQ(Err.Description, "Can not find directory.");
        EXPECT_EQ(Err.Parameter1, path);
        EXPECT_EQ(Err.RaiseFunction, "DeleteDirectoryNoErrors");
    }
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(FilesTest, copy_overwrites_same_names_keeps_other_target_files_and_skips_hidden_ones)
{
    const std::string source = Folder + "/source";
    const std::string target = Folder + "/target";
    Write("source/Install", "program");
    // Mode 0750 differs from the usual default, so a copy that ignores permissions is noticed
    // below.
    fs::permissions(source + "/Install", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    Write("source/Readme.txt", "new readme");
    Write("source/.hidden", "h");
    Write("source/.git/config", "h");
    Write("source/Docs/Help.html", "help");
    // Opening a pipe for reading normally waits for a writer, so a copy that treated it as a file
    // could hang.
    mkfifo((source + "/pipe").c_str(), 0600);
    MakeReadOnly(Write("target/Readme.txt", "old readme"));
    Write("target/Mosavel.ini", "options");

    CopyDirectory(source, target);
    // Skipping hidden entries and the pipe is normal behaviour, not a failure worth a box.
    EXPECT_TRUE(User.boxes.empty());
    EXPECT_EQ(TestHome::ReadFile(target + "/Install"), "program");
    EXPECT_EQ(fs::status(target + "/Install").permissions(), fs::status(source + "/Install").permissions());
    EXPECT_EQ(TestHome::ReadFile(target + "/Readme.txt"), "new readme");
    EXPECT_EQ(TestHome::ReadFile(target + "/Docs/Help.html"), "help");
    EXPECT_EQ(TestHome::ReadFile(target + "/Mosavel.ini"), "options");
    EXPECT_FALSE(fs::exists(target + "/.hidden"));
    EXPECT_FALSE(fs::exists(target + "/.git"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(target + "/pipe")));
    for (const auto& entry : fs::directory_iterator(target))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "no temporary file is left: " << entry.path();
}

TEST_F(FilesTest, copy_takes_links_as_links_and_never_writes_through_one)
{
    const std::string source = Folder + "/source";
    const std::string target = Folder + "/target";
    Write("source/file.txt", "f");
    fs::create_directory_symlink(Outside, source + "/home-link");
    Write("source/deeper/new.txt", "would land outside");
    Write("source/keep.txt", "would overwrite outside");
    fs::create_directories(target);
    // The target already holds links into the outside folder where the source has a
    // folder and a file of the same names.
    fs::create_directory_symlink(Outside + "/deeper", target + "/deeper");
    fs::create_symlink(Outside + "/keep.txt", target + "/keep.txt");

    // Three outcomes meet here: home-link is recreated as a link, the link keep.txt gives way to a
    // regular file, and the linked folder deeper is refused with one box while the rest is still
    // copied.
    CopyDirectory(source, target);
    EXPECT_TRUE(fs::is_symlink(target + "/home-link"));
    EXPECT_EQ(fs::read_symlink(target + "/home-link"), Outside);
    EXPECT_EQ(TestHome::ReadFile(target + "/keep.txt"), "would overwrite outside") << "the link is replaced";
    EXPECT_FALSE(fs::is_symlink(target + "/keep.txt"));
    EXPECT_EQ(User.boxes.size(), 1u) << "the linked folder is refused";
    ExpectOutsideUntouched();
}

TEST_F(FilesTest, copy_failures_show_the_error_box_once_and_copy_nothing)
{
    Write("source/file.txt");
    const struct {
        const char* name;
        std::string source;
        std::string target;
    } cases[] = {
        {"target parent missing", Folder + "/source", Folder + "/no/parent/target"},
        {"empty target", Folder + "/source", ""},
        {"source missing", Folder + "/missing", Folder + "/target2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        User.boxes.clear();
        CopyDirectory(c.source, c.target);
        // Stops the test on a wrong count, since the next lines read the first box.
        ASSERT_EQ(User.boxes.size(), 1u);
        EXPECT_EQ(User.boxes[0].text, "Failed to process directory.");
        EXPECT_EQ(User.boxes[0].caption, "Error");
        // Compares the low eight bits only, so higher flags may vary.
        EXPECT_EQ(User.boxes[0].flags & 0xFFu, MessageBoxFlag::OkCancel | MessageBoxFlag::IconError);
        // With an empty target the path would become /file.txt in the root folder, which says
        // nothing about the copy.
        EXPECT_FALSE(!c.target.empty() && fs::exists(c.target + "/file.txt"));
    }
    // Missing parents of the target are not created on the way.
    EXPECT_FALSE(fs::exists(Folder + "/no"));
}

TEST_F(FilesTest, handle_file_size_of_a_file_and_of_an_invalid_handle)
{
    const std::string file = Write("five.bin", "12345");
    const int handle = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(GetHandleFileSize(handle), 5u);
    close(handle);
    // An empty file has size zero as well, so the last error is what tells an invalid handle
    // apart.
    EXPECT_EQ(GetHandleFileSize(InvalidFileHandle), 0u);
    EXPECT_EQ(GetLastError(), SystemCode::InvalidHandle);
}

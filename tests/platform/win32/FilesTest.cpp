// Files and directory trees with the Windows file system's own rules: the read-only
// attribute, names in any case, files in use, long paths and directory links.
#include "core/error/Err.h"
#include "platform/Files.h"
#include "platform/win32/WideText.h"
#include "support/ScriptedDialogs.h"

#include "WindowsTestSupport.h"

#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

using namespace WindowsTest;

namespace {
void SetAttributes(const std::string& path, DWORD attributes)
{
    // FileCallPath gives the form that also works beyond the plain path limit. A failing ASSERT
    // leaves only this helper; the calling test is marked as failed but goes on.
    ASSERT_TRUE(SetFileAttributesW(FileCallPath(path).c_str(), attributes)) << path;
}

bool Exists(const std::string& path)
{
    // An entry whose attributes cannot be read counts as missing, whatever the reason.
    return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

// The name as the directory holds it, in its own letter case.
std::string StoredName(const std::string& path)
{
    WIN32_FIND_DATAW found{};
    // The search ignores letter case but returns the name as stored, so asking for "old.mvg" can
    // give "OLD.MVG". The path must hold no wildcards, or another entry might answer.
    HANDLE search = FindFirstFileW(Wide(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    FindClose(search);
    return Utf8(std::wstring(found.cFileName));
}

// A folder path of more than MAX_PATH characters below folder, made with the extended form.
std::string DeepFolder(const std::string& folder)
{
    std::string path = folder;
    // Each round adds 41 characters, a backslash and 40 letters: a start of 100 ends at 305 after
    // five rounds. The folders are made one by one because CreateDirectoryW makes only the last
    // level.
    while (path.size() < 300) {
        path += "\\" + std::string(40, 'd');
        // EXPECT instead of ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(CreateDirectoryW(FileCallPath(path).c_str(), nullptr)) << path.size();
    }
    return path;
}

// A directory link (a reparse point, as a junction is) at link to the folder target.
bool MakeDirectoryLink(const std::string& link, const std::string& target)
{
    constexpr DWORD Directory = 0x1;     // SYMBOLIC_LINK_FLAG_DIRECTORY
    // Lets a user without administrator rights make the link where the system's developer mode is
    // on.
    constexpr DWORD Unprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    // Wine makes links that cannot be opened; such a system counts as making none.
    if (!CreateSymbolicLinkW(Wide(link).c_str(), Wide(target).c_str(), Directory | Unprivileged))
        return false;
    const DWORD attributes = Attributes(link);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return true;
    // What was left behind may be a folder or a file, so both calls are tried and their results
    // ignored.
    RemoveDirectoryW(Wide(link).c_str());
    DeleteFileW(Wide(link).c_str());
    return false;
}
}  // namespace

TEST(Files, exists_for_files_and_folders_in_any_code_page)
{
    const std::string folder = MakeFolder("exists \xd0\x96\xe5\x90\x8d");  // Cyrillic Zhe, a CJK sign
    WriteFile(folder + "\\\xce\xb1.mvg", "x");
    EXPECT_TRUE(PathExists(folder));
    EXPECT_TRUE(PathExists(folder + "\\"));
    EXPECT_TRUE(PathExists(folder + "\\\xce\xb1.mvg"));
    // The neighbouring letter beta: a conversion that turned both Greek letters into one
    // substitute character would find the wrong file here.
    EXPECT_FALSE(PathExists(folder + "\\\xce\xb2.mvg"));
    EXPECT_FALSE(PathExists(""));
    // A drive root is no entry of any folder and a file search does not find it, so it needs a
    // case of its own.
    EXPECT_TRUE(PathExists("C:\\"));
}

TEST(Files, read_only_goes_with_every_other_attribute_and_only_then)
{
    const std::string folder = MakeFolder("readonly");
    // With read-only set, the hidden or system attribute goes as well; without it, nothing
    // changes, so a file that is only hidden stays hidden.
    const struct {
        DWORD before;
        DWORD after;
    } cases[] = {
        {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_NORMAL},
        {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_NORMAL},
        {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
    };
    for (const auto& c : cases) {
        // The attribute value keeps the names apart: read-only (1) with hidden (2) gives f3.txt,
        // with system (4) f5.txt, and hidden alone f2.txt.
        const std::string file = folder + "\\f" + std::to_string(c.before) + ".txt";
        WriteFile(file, "x");
        SetAttributes(file, c.before);
        RemoveReadOnly(file);
        // (Wine reports the archive bit on every file, so it is not asked for.)
        const DWORD left = Attributes(file) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        // FILE_ATTRIBUTE_NORMAL lies outside the mask above, so a file expected to be normal shows
        // up as 0.
        EXPECT_EQ(left, c.after == FILE_ATTRIBUTE_NORMAL ? 0u : c.after) << c.before;
    }
}

TEST(Files, rename_over_a_read_only_target_and_to_another_letter_case)
{
    const std::string folder = MakeFolder("rename");
    WriteFile(folder + "\\new.mvg", "new");
    WriteFile(folder + "\\old.mvg", "old");
    // A plain replace fails on a read-only target, so MyRenameFile has to get the attribute out of
    // the way.
    SetAttributes(folder + "\\old.mvg", FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(MyRenameFile(folder + "\\new.mvg", folder + "\\old.mvg", true));
    EXPECT_EQ(ReadFile(folder + "\\old.mvg"), "new");
    EXPECT_FALSE(Exists(folder + "\\new.mvg"));

    // The same file in other letters: nothing is deleted, the name takes the new case.
    EXPECT_TRUE(MyRenameFile(folder + "\\old.mvg", folder + "\\OLD.MVG", true));
    // Source and target are one entry here, so an overwrite that first deleted the target would
    // lose the file. The search uses the old letters and must report the new ones.
    EXPECT_EQ(StoredName(folder + "\\old.mvg"), "OLD.MVG");
    EXPECT_EQ(ReadFile(folder + "\\OLD.MVG"), "new");
}

TEST(Files, rename_onto_an_existing_name_without_overwrite_raises_with_both_paths)
{
    const std::string folder = MakeFolder("rename-refused");
    WriteFile(folder + "\\a.mvg", "a");
    WriteFile(folder + "\\b.mvg", "b");
    // The exception is only the signal; the details stay in the global Err, with the source as
    // first parameter and the target as second.
    EXPECT_THROW(MyRenameFile(folder + "\\a.mvg", folder + "\\b.mvg", false), TRaisedErr);
    EXPECT_EQ(Err.Description, "Failed to rename.");
    EXPECT_EQ(Err.RaiseFunction, "MyRenameFile");
    EXPECT_EQ(Err.Parameter1, folder + "\\a.mvg");
    EXPECT_EQ(Err.Parameter2, folder + "\\b.mvg");
    EXPECT_EQ(ReadFile(folder + "\\b.mvg"), "b");
}

TEST(Files, delete_takes_hidden_system_and_read_only_entries_and_leaves_files_in_use)
{
    const std::string folder = MakeFolder("delete") + "\\tree";
    ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(Wide(folder + "\\sub").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(Wide(folder + "\\busy").c_str(), nullptr));
    const char* plain[] = {"\\a.txt", "\\sub\\hidden.txt", "\\sub\\system.txt", "\\sub\\readonly.txt", "\\busy\\open.txt",
                           "\\busy\\free.txt"};
    for (const char* name : plain)
        WriteFile(folder + name, "x");
    // Attributes are set after the files have been written. DeleteFileW refuses a read-only file
    // and RemoveDirectoryW a read-only folder, so the delete must clear the attribute from both.
    SetAttributes(folder + "\\sub\\hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    SetAttributes(folder + "\\sub\\system.txt", FILE_ATTRIBUTE_SYSTEM);
    SetAttributes(folder + "\\sub\\readonly.txt", FILE_ATTRIBUTE_READONLY);
    SetAttributes(folder + "\\sub", FILE_ATTRIBUTE_READONLY);
    // A file in use, as the running program is during an uninstall: opened without sharing.
    HANDLE inUse = CreateFileW(Wide(folder + "\\busy\\open.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(inUse, INVALID_HANDLE_VALUE);

    // One failure must not stop the walk: free.txt lies beside the file in use and still has to
    // go.
    EXPECT_NO_THROW(DeleteDirectoryNoErrors(folder));
    EXPECT_FALSE(Exists(folder + "\\a.txt"));
    EXPECT_FALSE(Exists(folder + "\\sub"));
    EXPECT_FALSE(Exists(folder + "\\busy\\free.txt"));
    EXPECT_TRUE(Exists(folder + "\\busy\\open.txt")) << "a file in use stays, with the folders above it";
    CloseHandle(inUse);
    // With the handle closed, a second call finishes what the first had to leave: open.txt, busy
    // and the tree itself.
    EXPECT_NO_THROW(DeleteDirectoryNoErrors(folder));
    EXPECT_FALSE(Exists(folder));
}

TEST(Files, delete_of_a_missing_directory_raises_can_not_find_directory)
{
    const std::string missing = MakeFolder("delete-missing") + "\\none";
    // Entries that cannot be deleted are passed over silently, but a missing start directory is
    // raised to the caller.
    EXPECT_THROW(DeleteDirectoryNoErrors(missing), TRaisedErr);
    EXPECT_EQ(Err.Description, "Can not find directory.");
    EXPECT_EQ(Err.Parameter1, missing);
}

TEST(FilesIfSupported, delete_removes_a_directory_link_itself_and_never_what_it_points_at)
{
    const std::string folder = MakeFolder("junction");
    const std::string outside = folder + "\\outside";
    // Lies beside the installation, not in it, so its file can be lost only by going through the
    // link.
    ASSERT_TRUE(CreateDirectoryW(Wide(outside).c_str(), nullptr));
    WriteFile(outside + "\\keep.txt", "keep");
    const std::string installation = folder + "\\installation";
    ASSERT_TRUE(CreateDirectoryW(Wide(installation).c_str(), nullptr));
    if (!MakeDirectoryLink(installation + "\\link", outside))
        GTEST_SKIP() << "this system makes no directory links";

    EXPECT_NO_THROW(DeleteDirectoryNoErrors(installation)) << Err.Description << " " << Err.Parameter1;
    EXPECT_FALSE(Exists(installation));
    EXPECT_EQ(ReadFile(outside + "\\keep.txt"), "keep");

    // A link handed over as the directory goes itself, too.
    ASSERT_TRUE(MakeDirectoryLink(folder + "\\link2", outside));
    EXPECT_NO_THROW(DeleteDirectoryNoErrors(folder + "\\link2")) << Err.Description << " " << Err.Parameter1;
    EXPECT_FALSE(Exists(folder + "\\link2"));
    EXPECT_EQ(ReadFile(outside + "\\keep.txt"), "keep");
}

TEST(Files, copy_and_delete_trees_beyond_the_plain_path_limit)
{
    const std::string folder = MakeFolder("long");
    ASSERT_TRUE(CreateDirectoryW(Wide(folder + "\\source").c_str(), nullptr));
    const std::string deep = DeepFolder(folder + "\\source");
    // Without this length the test would prove nothing about paths beyond the limit.
    ASSERT_GT(deep.size(), static_cast<size_t>(MAX_PATH));
    WriteFile(deep + "\\end.txt", "end");

    // Takes the place of the user for the message boxes, so it has to exist before the copy
    // starts; an empty list afterwards means that no error was shown.
    ScriptedDialogs user;
    CopyDirectory(folder + "\\source", folder + "\\target");
    EXPECT_TRUE(user.boxes.empty());
    // Hangs the part of deep below "source" onto "target". Both names have six letters, so the
    // copied path is just as long and also beyond the limit.
    const std::string copied = folder + "\\target" + deep.substr((folder + "\\source").size());
    EXPECT_EQ(ReadFile(copied + "\\end.txt"), "end");
    EXPECT_TRUE(PathExists(copied + "\\end.txt"));

    DeleteDirectoryNoErrors(folder + "\\target");
    DeleteDirectoryNoErrors(folder + "\\source");
    EXPECT_FALSE(Exists(folder + "\\target"));
    EXPECT_FALSE(Exists(folder + "\\source"));
}

TEST(Files, copy_replaces_read_only_files_and_leaves_hidden_and_system_ones_out)
{
    const std::string folder = MakeFolder("copy");
    const std::string source = folder + "\\source";
    const std::string target = folder + "\\target";
    ASSERT_TRUE(CreateDirectoryW(Wide(source).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(Wide(target).c_str(), nullptr));
    WriteFile(source + "\\Mosavel.exe", "new program");
    WriteFile(source + "\\hidden.txt", "h");
    WriteFile(source + "\\system.txt", "s");
    SetAttributes(source + "\\hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    SetAttributes(source + "\\system.txt", FILE_ATTRIBUTE_SYSTEM);
    WriteFile(target + "\\Mosavel.exe", "old program");
    // The state an update may meet: the old program cannot simply be overwritten until the
    // attribute is gone.
    SetAttributes(target + "\\Mosavel.exe", FILE_ATTRIBUTE_READONLY);
    // Exists only in the target and must survive, since the copy adds to a folder and does not
    // mirror the source.
    WriteFile(target + "\\Mosavel.ini", "options");

    ScriptedDialogs user;
    CopyDirectory(source, target);
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_EQ(ReadFile(target + "\\Mosavel.exe"), "new program");
    EXPECT_EQ(ReadFile(target + "\\Mosavel.ini"), "options");
    // Leaving these two out is no error: no box was shown for them.
    EXPECT_FALSE(Exists(target + "\\hidden.txt"));
    EXPECT_FALSE(Exists(target + "\\system.txt"));
}

TEST(Files, copy_into_a_missing_parent_shows_the_error_box_once)
{
    const std::string folder = MakeFolder("copy-refused");
    ASSERT_TRUE(CreateDirectoryW(Wide(folder + "\\source").c_str(), nullptr));
    WriteFile(folder + "\\source\\a.txt", "a");
    ScriptedDialogs user;
    // The parent "missing" does not exist. The failure reaches the user as a box and not the
    // caller as an exception, and only once.
    CopyDirectory(folder + "\\source", folder + "\\missing\\target");
    // ASSERT, because the next lines read the first box.
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, "Failed to process directory.");
    EXPECT_EQ(user.boxes[0].caption, "Error");
}

TEST(FilesIfSupported, copy_into_a_directory_link_shows_the_error_box_once)
{
    const std::string folder = MakeFolder("copy-into-link");
    ASSERT_TRUE(CreateDirectoryW(Wide(folder + "\\source").c_str(), nullptr));
    WriteFile(folder + "\\source\\a.txt", "a");
    ASSERT_TRUE(CreateDirectoryW(Wide(folder + "\\elsewhere").c_str(), nullptr));
    if (!MakeDirectoryLink(folder + "\\target", folder + "\\elsewhere"))
        GTEST_SKIP() << "this system makes no directory links";
    ScriptedDialogs user;
    CopyDirectory(folder + "\\source", folder + "\\target");
    EXPECT_EQ(user.boxes.size(), 1u);
    EXPECT_FALSE(Exists(folder + "\\elsewhere\\a.txt")) << "nothing is copied through the link";
}

TEST(Files, size_of_an_open_file)
{
    const std::string folder = MakeFolder("size");
    WriteFile(folder + "\\five.txt", "12345");
    // GetHandleFileSize takes a descriptor of the C runtime, hence _wopen and not CreateFileW.
    const int file = _wopen(Wide(folder + "\\five.txt").c_str(), _O_RDONLY | _O_BINARY);
    ASSERT_GE(file, 0);
    EXPECT_EQ(GetHandleFileSize(file), 5u);
    _close(file);
    // A descriptor that is not open gives 0, the same answer as for an empty file.
    EXPECT_EQ(GetHandleFileSize(-1), 0u);
}

TEST(Files, uninstall_delete_leaves_the_running_program_and_its_folder_and_takes_the_rest)
{
    // An installation whose program runs, as Mosavel.exe does while it uninstalls itself.
    const std::string installation = MakeFolder("running") + "\\Setup";
    ASSERT_TRUE(CreateDirectoryW(Wide(installation).c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(Wide(ProgramPath(MOSAVEL_INSTANCE_PROBE)).c_str(), Wide(installation + "\\Mosavel.exe").c_str(),
                          FALSE));
    WriteFile(installation + "\\Readme.txt", "read me");
    WriteFile(installation + "\\Mosavel.ini", "[Main]\r\n");
    {
        ChildProcess running(installation + "\\Mosavel.exe", {"hold", "Running installation"}, true);
        // The probe says "held" only once it is up, so from here on its program file is surely in
        // use.
        ASSERT_EQ(running.ReadLine(), "held");

        EXPECT_NO_THROW(DeleteDirectoryNoErrors(installation));
        EXPECT_FALSE(Exists(installation + "\\Readme.txt"));
        EXPECT_FALSE(Exists(installation + "\\Mosavel.ini"));
        EXPECT_TRUE(Exists(installation + "\\Mosavel.exe")) << "the running program cannot be deleted";
        EXPECT_TRUE(Exists(installation)) << "nor the folder that holds it";
        // The end of its input ends the probe's reading loop, and it exits with 0. The wait must
        // come before the next delete, as the file stays locked until the process has ended.
        running.CloseInput();
        EXPECT_EQ(running.Wait(), 0u);
    }
    // Once it has ended, the rest goes.
    EXPECT_NO_THROW(DeleteDirectoryNoErrors(installation));
    EXPECT_FALSE(Exists(installation));
}

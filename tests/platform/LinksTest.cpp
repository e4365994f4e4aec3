/*
 * Checks the launcher files written for programs, documents and web shortcuts, either through the
 * MakeLink functions or through a TLinkFile whose fields are set before Save. Written launchers go
 * through desktop-file-validate and are then searched for exact lines, so both the format and the
 * quoting are covered. Save answers false when it keeps an existing file, but raises an error for
 * a reference or location it cannot handle.
 */
#include "platform/Links.h"

#include "ChildProcess.h"
#include "TestHome.h"
#include "core/error/Err.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
class LinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Folder = TestHome::MakeFolder(std::string("links-") + info->name());
        // The space in the name makes quoting necessary in each command line built from this
        // folder.
        Install = Folder + "/Setup dir";
        fs::create_directories(Install);
        Program = Install + "/Mosavel";
        TestHome::WriteFile(Program, "#!/bin/sh\n");
        fs::permissions(Program, fs::perms::owner_all);
        Menu = Folder + "/applications";
        fs::create_directories(Menu);
    }

    // Needs the validator installed. A failed assertion leaves only this helper, so the calling
    // test goes on with its own checks.
    static void ExpectValidLauncher(const std::string& path)
    {
        ASSERT_TRUE(fs::exists("/usr/bin/desktop-file-validate")) << "install desktop-file-utils";
        EXPECT_EQ(RunToEnd("/usr/bin/desktop-file-validate", {path}), 0) << TestHome::ReadFile(path);
        EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_exec, fs::perms::none);
    }

    // Matches whole lines only: Path=/a is not found in Path=/a/b. The line break put in front
    // lets the first line match too, while the last line counts only if it ends with one.
    static bool HasLine(const std::string& path, const std::string& line)
    {
        return ("\n" + TestHome::ReadFile(path)).find("\n" + line + "\n") != std::string::npos;
    }

    std::string Folder, Install, Program, Menu;
};
}  // namespace

TEST(LinkNames, link_files_are_known_by_their_extension)
{
    // Only the end of the file name counts, in upper or lower case. In dir.lnk/x the extension
    // belongs to the folder, and x.lnkx merely begins like one.
    const struct {
        const char* path;
        bool link;
    } cases[] = {
        {"Mosavel.lnk", true}, {"a.LNK", true}, {"b.Pif", true}, {"Mosavel.desktop", true},
        {"x", false}, {"x.lnkx", false}, {"dir.lnk/x", false}, {"Help.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLinkFile(c.path), c.link) << c.path;
    EXPECT_EQ(GetLinkExtension("/any/Mosavel"), ".desktop");
}

TEST_F(LinksTest, program_link_starts_the_program_with_its_arguments_in_its_folder)
{
    const std::string link = Menu + "/Uninstall.desktop";
    MakeLinkWithArguments(Program, link, "/Uninstall", true);
    ExpectValidLauncher(link);
    EXPECT_TRUE(HasLine(link, "Type=Application"));
    // No name is passed in, so it comes from the link's file name without the extension.
    EXPECT_TRUE(HasLine(link, "Name=Uninstall"));
    // The program is quoted because of the space in its folder; the arguments follow as given.
    EXPECT_TRUE(HasLine(link, "Exec=\"" + Program + "\" /Uninstall"));
    EXPECT_TRUE(HasLine(link, "Path=" + Install + "/"));
}

TEST_F(LinksTest, relative_reference_becomes_absolute_and_reserved_characters_are_quoted)
{
    const std::string odd = Install + "/Mo$avel 100%";
    fs::copy_file(Program, odd);
    // The current folder is shared by the whole process. The result of Save is kept in a variable
    // so that the folder is restored before anything is checked.
    const auto saved = fs::current_path();
    fs::current_path(Install);
    TLinkFile link;
    link.ReferencePath = "Mo$avel 100%";
    link.Description = "A picture puzzle\nwith two lines";
    link.IconPath = "icon.png";
    const bool written = link.Save(Menu + "/Odd.desktop", true);
    fs::current_path(saved);

    EXPECT_TRUE(written);
    // Save stores the absolute path back into the object, so the caller's field changes.
    EXPECT_EQ(link.ReferencePath, odd);
    ExpectValidLauncher(Menu + "/Odd.desktop");
    // Two rules add up here. A dollar sign inside quotes needs a backslash, and the file format
    // doubles that backslash, so the file holds two before the sign. A percent sign would start a
    // field code and is therefore doubled.
    EXPECT_TRUE(HasLine(Menu + "/Odd.desktop", "Exec=\"" + Install + "/Mo\\\\$avel 100%%\""));
    // The line break is written as a backslash and an n, since a real one would end the entry.
    EXPECT_TRUE(HasLine(Menu + "/Odd.desktop", "Comment=A picture puzzle\\nwith two lines"));
    EXPECT_TRUE(HasLine(Menu + "/Odd.desktop", "Icon=" + Install + "/icon.png"));
    EXPECT_FALSE(HasLine(Menu + "/Odd.desktop", "Path=" + Install + "/")) << "no working path was set";
}

TEST_F(LinksTest, document_opens_with_the_opener_and_internet_shortcut_becomes_a_link)
{
    TestHome::WriteFile(Install + "/Readme.txt", "read me");
    // The lines end in CR LF. A carriage return kept in the address would make the URL line check
    // fail.
    TestHome::WriteFile(Install + "/Visit my site.url", "[InternetShortcut]\r\nURL=https://example.org/mosavel\r\n");
    MakeLink(Install + "/Readme.txt", Menu + "/Readme.desktop", true, "", true);
    MakeLink(Install + "/Visit my site.url", Menu + "/Visit my site.desktop", true, "", true);

    ExpectValidLauncher(Menu + "/Readme.desktop");
    // A document cannot be started itself, so it becomes the argument of xdg-open.
    EXPECT_TRUE(HasLine(Menu + "/Readme.desktop", "Exec=xdg-open \"" + Install + "/Readme.txt\""));
    ExpectValidLauncher(Menu + "/Visit my site.desktop");
    EXPECT_TRUE(HasLine(Menu + "/Visit my site.desktop", "Type=Link"));
    EXPECT_TRUE(HasLine(Menu + "/Visit my site.desktop", "URL=https://example.org/mosavel"));
}

TEST_F(LinksTest, existing_link_is_kept_without_overwrite_and_rewritten_with_it)
{
    const std::string link = Menu + "/Mosavel.desktop";
    // This content is no valid launcher, so passing validation later proves that it was replaced.
    TestHome::WriteFile(link, "old");
    TLinkFile file;
    file.ReferencePath = Program;
    EXPECT_FALSE(file.Save(link, false));
    EXPECT_EQ(TestHome::ReadFile(link), "old");
    EXPECT_TRUE(file.Save(link, true));
    ExpectValidLauncher(link);
}

TEST_F(LinksTest, failures_raise_with_the_link_path_and_write_nothing)
{
    TestHome::WriteFile(Menu + "/Other.desktop", "old");
    // The first case forbids overwriting an existing file, yet must raise instead of returning
    // false, so the reference is checked before the existing target. The last reference ends in
    // the single byte E9, which begins a longer UTF-8 sequence that never follows.
    const struct {
        const char* name;
        std::string reference;
        std::string link;
        bool overwrite;
        const char* description;
    } cases[] = {
        {"chained link", Menu + "/Other.desktop", Menu + "/Other.desktop", false,
         "This operating system does not support chained links."},
        {"chained old link", Install + "/Old.LNK", Menu + "/New.desktop", true,
         "This operating system does not support chained links."},
        {"folder missing", Program, Folder + "/missing/Mosavel.desktop", true, "Failed to save link file."},
        {"no UTF-8", Install + "/Caf\xE9", Menu + "/Cafe.desktop", true, "Failed to convert to unicode."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLinkFile link;
        link.ReferencePath = c.reference;
        EXPECT_THROW(link.Save(c.link, c.overwrite), TRaisedErr);
        EXPECT_EQ(Err.Description, c.description);
        // The parameter names the link being written, not the reference, even where the reference
        // is at fault.
        EXPECT_EQ(Err.Parameter1, c.link);
        EXPECT_EQ(Err.TrapFunction, "TLinkFile::Save");
    }
    EXPECT_EQ(TestHome::ReadFile(Menu + "/Other.desktop"), "old");
    EXPECT_FALSE(fs::exists(Menu + "/New.desktop"));
    EXPECT_FALSE(fs::exists(Menu + "/Cafe.desktop"));
    // Other.desktop is the one entry expected, so a partly written file under any other name would
    // be counted.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Menu))
        ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file is left";
}

// Shell links written through the shell's link object and read back through it.
#include "core/error/Err.h"
#include "platform/Files.h"
#include "platform/Links.h"
#include "platform/win32/WideText.h"

#include "WindowsTestSupport.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <shlguid.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

using namespace WindowsTest;

namespace {
// What a link file holds, as the shell's link object reads it.
struct TReadLink {
    // Stays false when the link object cannot be made or the file cannot be loaded. The texts are
    // then empty too, so tests that compare empty fields check this first.
    bool Loaded = false;
    std::string Path;
    std::string Arguments;
    std::string WorkingDirectory;
    std::string Description;
    int ShowCommand = 0;
};

// Reads the file through a fresh link object, so a test sees what was saved and not what the
// writer still has in memory. Failures are not reported here but show as Loaded being false.
TReadLink ReadLink(const std::string& linkPath)
{
    TReadLink read;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    // The order carries the safety of the calls: each step uses the pointer the one before it
    // delivered, and && stops at the first failure.
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))
        && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))
        && SUCCEEDED(file->Load(Wide(linkPath).c_str(), STGM_READ))) {
        // One buffer serves four queries, which is why it is emptied before each of the later
        // ones. Text left from an earlier field would otherwise pass as the next one's if a call
        // succeeded without writing.
        wchar_t text[2048] = {};
        read.Loaded = true;
        // The target as the link's item list names it, which is what the shell starts.
        PIDLIST_ABSOLUTE items = nullptr;
        // GetIDList can succeed and still deliver no list, so the pointer is tested as well.
        if (SUCCEEDED(link->GetIDList(&items)) && items && SHGetPathFromIDListW(items, text))
            read.Path = Utf8(std::wstring(text));
        // The list belongs to the caller and must be freed with the COM allocator, which accepts
        // null.
        CoTaskMemFree(items);
        text[0] = 0;
        if (SUCCEEDED(link->GetArguments(text, 2048)))
            read.Arguments = Utf8(std::wstring(text));
        text[0] = 0;
        if (SUCCEEDED(link->GetWorkingDirectory(text, 2048)))
            read.WorkingDirectory = Utf8(std::wstring(text));
        text[0] = 0;
        if (SUCCEEDED(link->GetDescription(text, 2048)))
            read.Description = Utf8(std::wstring(text));
        link->GetShowCmd(&read.ShowCommand);
    }
    // Both interfaces are released before CoUninitialize, since COM objects must not be used once
    // their apartment is closed. Either pointer may still be null after an early failure.
    if (file)
        file->Release();
    if (link)
        link->Release();
    CoUninitialize();
    return read;
}
}  // namespace

TEST(Links, program_link_is_read_back_with_its_arguments_and_working_folder)
{
    // Names outside every 8-bit code page: Greek and CJK.
    const std::string folder = MakeFolder("links \xce\xbb\xe5\x90\x8d");
    // Two bytes are enough, as the program is linked to and not started.
    WriteFile(folder + "\\Mosavel.exe", "MZ");
    MakeLinkWithArguments(folder + "\\Mosavel.exe", folder + "\\Uninstall \xce\xbb.lnk", "/Uninstall", true);

    const TReadLink read = ReadLink(folder + "\\Uninstall \xce\xbb.lnk");
    ASSERT_TRUE(read.Loaded);
    EXPECT_EQ(read.Path, folder + "\\Mosavel.exe");
    EXPECT_EQ(read.Arguments, "/Uninstall");
    EXPECT_EQ(read.WorkingDirectory, folder + "\\");
    EXPECT_EQ(read.Description, "");
    WIN32_FIND_DATAW found{};
    // The search covers temporary files of any name in the link's folder. Finding none is the good
    // case, so the handle needs closing only when the expectation has failed.
    HANDLE left = FindFirstFileW(Wide(folder + "\\*.tmp").c_str(), &found);
    EXPECT_EQ(left, INVALID_HANDLE_VALUE) << "the link's temporary file is gone";
    if (left != INVALID_HANDLE_VALUE)
        FindClose(left);
}

TEST(Links, relative_reference_is_stored_absolute_and_working_folder_only_when_asked)
{
    const std::string folder = MakeFolder("links-relative");
    WriteFile(folder + "\\Readme.txt", "read me");
    wchar_t old[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, old);
    // The relative name below resolves against the current directory, which belongs to the whole
    // process. The old one is therefore kept and put back.
    SetCurrentDirectoryW(Wide(folder).c_str());
    TLinkFile link;
    link.ReferencePath = "Readme.txt";
    link.Description = "The read-me";
    // The result is kept in a variable so that the directory is restored before anything is
    // checked.
    const bool saved = link.Save(folder + "\\Readme.lnk", true);
    SetCurrentDirectoryW(old);

    EXPECT_TRUE(saved);
    // Save also writes the resolved path back into the object: "Readme.txt" has become the full
    // path in the folder.
    EXPECT_EQ(link.ReferencePath, folder + "\\Readme.txt");
    const TReadLink read = ReadLink(folder + "\\Readme.lnk");
    ASSERT_TRUE(read.Loaded);
    EXPECT_EQ(read.Path, folder + "\\Readme.txt");
    EXPECT_EQ(read.WorkingDirectory, "");
    EXPECT_EQ(read.Description, "The read-me");
}

TEST(Links, existing_link_is_kept_without_overwrite_and_replaced_with_it)
{
    const std::string folder = MakeFolder("links-overwrite");
    WriteFile(folder + "\\a.txt", "a");
    WriteFile(folder + "\\b.txt", "b");
    // Plain text instead of a link makes any write to the file visible.
    WriteFile(folder + "\\Game.lnk", "not yet a link");
    TLinkFile first;
    first.ReferencePath = folder + "\\a.txt";
    // An existing name without permission to overwrite is an ordinary answer, false, and not a
    // raised error.
    EXPECT_FALSE(first.Save(folder + "\\Game.lnk", false));
    EXPECT_EQ(ReadFile(folder + "\\Game.lnk"), "not yet a link");

    EXPECT_TRUE(first.Save(folder + "\\Game.lnk", true));
    EXPECT_EQ(ReadLink(folder + "\\Game.lnk").Path, folder + "\\a.txt");
    // A read-only link is replaced as well.
    ASSERT_TRUE(SetFileAttributesW(Wide(folder + "\\Game.lnk").c_str(), FILE_ATTRIBUTE_READONLY));
    MakeLink(folder + "\\b.txt", folder + "\\Game.lnk", true, "", false);
    EXPECT_EQ(ReadLink(folder + "\\Game.lnk").Path, folder + "\\b.txt");
}

TEST(Links, a_link_to_a_link_is_refused_before_anything_is_written)
{
    const std::string folder = MakeFolder("links-chained");
    WriteFile(folder + "\\existing.lnk", "keep");
    // Neither file exists, so the refusal rests on the extension alone, and the mixed letter case
    // shows that case does not matter.
    for (const char* reference : {"\\other.LNK", "\\other.Pif"}) {
        TLinkFile link;
        link.ReferencePath = folder + reference;
        // The link name is already taken and overwriting is off, which by itself would return
        // false, as in the test above. The throw shows that the reference is checked first.
        EXPECT_THROW(link.Save(folder + "\\existing.lnk", false), TRaisedErr) << reference;
        EXPECT_EQ(Err.Description, "This operating system does not support chained links.");
        EXPECT_EQ(Err.Parameter1, folder + "\\existing.lnk");
    }
    EXPECT_EQ(ReadFile(folder + "\\existing.lnk"), "keep");
}

TEST(Links, link_into_a_missing_folder_fails_and_leaves_nothing)
{
    const std::string folder = MakeFolder("links-missing");
    WriteFile(folder + "\\a.txt", "a");
    EXPECT_THROW(MakeLink(folder + "\\a.txt", folder + "\\none\\a.lnk", true, "", true), TRaisedErr);
    EXPECT_EQ(Err.Description, "Failed to save link file.");
    EXPECT_EQ(Err.RaiseFunction, "TLinkFile::Save");
    // A failed COM result has its top bit set and is negative as a signed number: 0x80070003, for
    // one, is -2147024893.
    EXPECT_LT(Err.SystemErrorCode, 0) << "the COM result";
    // Saving does not create the missing folder on the way.
    EXPECT_FALSE(PathExists(folder + "\\none"));
}

TEST(Links, extension_for_windows_programs_documents_missing_files_and_dos_programs)
{
    const std::string folder = MakeFolder("links-extension");
    WriteFile(folder + "\\text.txt", "text");
    // An MS-DOS program: the "MZ" header without a Windows header after it.
    std::string dos = "MZ";
    // The zeros cover the field at offset 0x3C, where a Windows program keeps the position of its
    // newer header, so no such header is found.
    dos.resize(512, '\0');
    WriteFile(folder + "\\old.exe", dos);
    wchar_t self[MAX_PATH] = {};
    // The test program itself serves as the Windows program, since it is sure to exist.
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const struct {
        std::string target;
        const char* extension;
    } cases[] = {
        {Utf8(std::wstring(self)), ".lnk"},
        {folder + "\\text.txt", ".lnk"},
        {folder + "\\missing.exe", ".lnk"},
        {folder + "\\old.exe", ".pif"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLinkExtension(c.target), c.extension) << c.target;
    // The extension is compared without regard to case but as a whole, so ".lnkx" below does not
    // count although it begins with ".lnk".
    EXPECT_TRUE(IsLinkFile("a.LNK"));
    EXPECT_TRUE(IsLinkFile("a.Pif"));
    EXPECT_FALSE(IsLinkFile("a.desktop")) << "launchers are links on Linux only";
    EXPECT_FALSE(IsLinkFile("a.lnkx"));
}

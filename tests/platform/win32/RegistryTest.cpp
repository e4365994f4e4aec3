// The registry itself: keys written, read and deleted, and the uninstall entry below the
// root key that the account may write.
#include "core/error/Err.h"
#include "platform/GameFileType.h"
#include "platform/Registry.h"
#include "platform/UninstallRegistry.h"
#include "platform/win32/InstallScope.h"
#include "platform/win32/WideText.h"

#include "WindowsTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <windows.h>
#include <sddl.h>
#include <shlwapi.h>

namespace {
// Drives the registry classes and functions against the real registry and checks most results
// through ReadValue and KeyOpens, which call the Windows API directly, so a mistake in TRegistry
// can't hide itself. The uninstall and file type tests depend on the install scope: entries go
// below HKEY_LOCAL_MACHINE when the account may write there, and below HKEY_CURRENT_USER while
// MachineInstallsRefused is in force. The keys are real and outlive the process, so a test has to
// delete what it wrote.
const std::string TestKey = "Software\\Mosavel tests\\Registry";

// A value as the registry's own reader sees it: type and text.
bool ReadValue(HKEY root, const std::string& key, const std::string& name, DWORD& type, std::wstring& text)
{
    wchar_t buffer[1024] = {};
    // RegGetValueW counts this size in bytes, not characters.
    DWORD size = sizeof buffer;
    // RRF_RT_ANY lets a value of another type through, so that callers can check the type.
    // RegGetValueW also ends a string with a null, which the conversion below needs.
    if (RegGetValueW(root, Wide(key).c_str(), Wide(name).c_str(), RRF_RT_ANY, &type, buffer, &size) != ERROR_SUCCESS)
        return false;
    // Only REG_SZ yields text; for a number the text is emptied, which also clears what an earlier
    // read left in it.
    text = type == REG_SZ ? std::wstring(buffer) : std::wstring();
    return true;
}

// Opens without creating, so asking doesn't change the answer. False stands for any failure to
// open, a denied read as well as a missing key.
bool KeyOpens(HKEY root, const std::string& key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, Wide(key).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}
}  // namespace

TEST(Registry, values_are_written_as_strings_and_numbers_and_read_in_any_case)
{
    TRegistry registry("HKEY_CURRENT_USER");
    // The bytes CE BB are the UTF-8 form of U+03BB, which the direct read below expects as one
    // wide character.
    registry.WriteString(TestKey, "DisplayName", "Mosavel \xce\xbb");
    registry.WriteInteger(TestKey, "NoModify", 1);

    DWORD type = 0;
    std::wstring text;
    ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, TestKey, "DisplayName", type, text));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(text, L"Mosavel \u03bb") << "stored whole, outside the code page";
    ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, TestKey, "NoModify", type, text));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));

    // Key and value names are matched without regard to case, while the data comes back as it was
    // written.
    EXPECT_EQ(registry.ReadString("SOFTWARE\\MOSAVEL TESTS\\REGISTRY", "displayname"), "Mosavel \xce\xbb");
    EXPECT_EQ(registry.ReadString(TestKey, "Missing"), "");
    EXPECT_TRUE(registry.KeyExists(TestKey));

    // A key with another key below it is the harder case: the plain RegDeleteKey call refuses it,
    // so DeleteKey has to remove the whole tree.
    registry.WriteString(TestKey + "\\Below", "Value", "x");
    EXPECT_TRUE(registry.DeleteKey(TestKey));
    EXPECT_FALSE(KeyOpens(HKEY_CURRENT_USER, TestKey)) << "with the keys below it";
    EXPECT_FALSE(registry.KeyExists(TestKey));
    EXPECT_FALSE(registry.DeleteKey(TestKey)) << "nothing left to delete";
}

TEST(Registry, unknown_root_and_empty_key_are_refused)
{
    TRegistry unknown("HKEY_NOWHERE");
    // The constructor accepts the unknown root; the write is what raises, and Err then holds the
    // description.
    EXPECT_THROW(unknown.WriteString(TestKey, "A", "B"), TRaisedErr);
    EXPECT_EQ(Err.Description, "Invalid registry name.");
    TRegistry user("HKEY_CURRENT_USER");
    EXPECT_THROW(user.DeleteKey(""), TRaisedErr) << "an empty key would be the whole root";
    EXPECT_TRUE(KeyOpens(HKEY_CURRENT_USER, "Software"));
}

TEST(UninstallEntry, written_below_the_machine_key_and_deleted_again)
{
    // The reads below name HKEY_LOCAL_MACHINE outright, so under another scope they would look in
    // the wrong place.
    ASSERT_EQ(UninstallRootKey(), "HKEY_LOCAL_MACHINE") << "the prefix's account is an administrator";
    const std::string key = GetUninstallKey("Mosavel test");
    SetUninstallRegistry("Mosavel test", "Mosavel test", "\"C:\\Program Files\\Setup\\Mosavel.exe\" /Uninstall");
    DWORD type = 0;
    std::wstring text;
    ASSERT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, key, "UninstallString", type, text));
    EXPECT_EQ(text, L"\"C:\\Program Files\\Setup\\Mosavel.exe\" /Uninstall");
    ASSERT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, key, "DisplayName", type, text));
    EXPECT_EQ(text, L"Mosavel test");

    DeleteUninstallerRegistry("Mosavel test");
    EXPECT_FALSE(KeyOpens(HKEY_LOCAL_MACHINE, key));
    // Nothing was written below the user's key, and that absence must not be left behind as an
    // error.
    EXPECT_FALSE(Err.Flag);
}

TEST(UninstallEntry, details_for_the_systems_list_of_programs)
{
    SetUninstallRegistry("Mosavel details", "Mosavel", "\"C:\\Games\\Setup\\Mosavel.exe\" /Uninstall");
    // Adds its values to the entry that the call above made; both use the same name to find the
    // key.
    SetUninstallDetails("Mosavel details", {"C:\\Games\\Setup\\Mosavel.exe", "2.3", "Mosavel", "C:\\Games\\Setup\\"});
    const std::string key = GetUninstallKey("Mosavel details");
    // The number rows expect an empty text because ReadValue fills it for REG_SZ only. The number
    // itself is read separately below.
    const struct {
        const char* name;
        DWORD type;
        const wchar_t* text;
    } cases[] = {
        {"DisplayIcon", REG_SZ, L"C:\\Games\\Setup\\Mosavel.exe"},
        {"DisplayVersion", REG_SZ, L"2.3"},
        {"Publisher", REG_SZ, L"Mosavel"},
        {"InstallLocation", REG_SZ, L"C:\\Games\\Setup\\"},
        {"NoModify", REG_DWORD, L""},
        {"NoRepair", REG_DWORD, L""},
    };
    for (const auto& c : cases) {
        DWORD type = 0;
        std::wstring text;
        ASSERT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, key, c.name, type, text)) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    DWORD one = 0;
    DWORD size = sizeof one;
    EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, Wide(key).c_str(), L"NoRepair", RRF_RT_REG_DWORD, nullptr, &one, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(one, 1u);
    DeleteUninstallerRegistry("Mosavel details");
    EXPECT_FALSE(KeyOpens(HKEY_LOCAL_MACHINE, key)) << "with every value";
}

TEST(UninstallEntry, the_install_scope_follows_the_rights_on_the_uninstall_key)
{
    // A stand-in for the machine key below the user's, its uninstall key once open to all and
    // once readable only, as an account without administrator rights finds it.
    const std::wstring machine = L"Software\\Mosavel tests\\Machine";
    const std::wstring uninstall = machine + L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    HKEY key = nullptr;
    // RegCreateKeyExW also creates the missing keys along the path, so the machine key exists when
    // it is opened next. KEY_ALL_ACCESS includes the right to change the permissions, which
    // RegSetKeySecurity needs further down.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, uninstall.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    HKEY stand = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, machine.c_str(), 0, KEY_READ, &stand), ERROR_SUCCESS);
    // The function looks for the uninstall key below the handle it gets, so a key of the user's
    // can take the place of HKEY_LOCAL_MACHINE.
    EXPECT_TRUE(MayWriteUninstallEntriesBelow(stand));

    PSECURITY_DESCRIPTOR readOnly = nullptr;
    // The list grants everyone (WD) read access (KR) and nothing more. The P blocks entries
    // inherited from the parent key, which could otherwise still allow writing.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1, &readOnly, nullptr));
    ASSERT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, readOnly), ERROR_SUCCESS);
    // The conversion allocates the descriptor, and the caller has to free it with LocalFree.
    LocalFree(readOnly);
    RegCloseKey(key);
    // Asked while the keys exist, but checked only after the clean-up.
    const bool mayWrite = MayWriteUninstallEntriesBelow(stand);
    RegCloseKey(stand);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Mosavel tests");
    EXPECT_FALSE(mayWrite);
}

TEST(UninstallEntry, the_per_user_entry_is_deleted_as_well)
{
    TRegistry user("HKEY_CURRENT_USER");
    // Written through TRegistry because SetUninstallRegistry would choose the machine key for an
    // administrator.
    user.WriteString(GetUninstallKey("Mosavel user"), "UninstallString", "\"C:\\users\\me\\Mosavel.exe\" /Uninstall");
    ASSERT_TRUE(KeyOpens(HKEY_CURRENT_USER, GetUninstallKey("Mosavel user")));
    DeleteUninstallerRegistry("Mosavel user");
    EXPECT_FALSE(KeyOpens(HKEY_CURRENT_USER, GetUninstallKey("Mosavel user")));
    EXPECT_FALSE(Err.Flag);
}

namespace {
// What the shell would run to open a game file, as Explorer asks it.
std::wstring ShellOpenCommand()
{
    wchar_t command[1024] = {};
    // Counted in characters here, unlike the byte count that RegGetValueW takes.
    DWORD size = 1024;
    // An extension without an open command ends here too, so callers see an empty text.
    if (AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_COMMAND, L".mvg", L"open", command, &size) != S_OK)
        return {};
    return command;
}

// An empty value name stands for the key's default value. The marker sets a value that can't be
// read apart from one that is empty.
std::wstring DefaultValue(HKEY root, const std::string& key)
{
    DWORD type = 0;
    std::wstring text;
    return ReadValue(root, key, "", type, text) ? text : L"(none)";
}
}  // namespace

using WindowsTest::MachineInstallsRefused;

TEST(GameFileType, written_below_the_classes_of_the_install_scope_and_deleted_again)
{
    const std::string program = "C:\\Games \xc3\xa9\\Mosavel\\Mosavel.exe";
    for (const bool forAllUsers : {true, false}) {
        // The optional lets the refusal begin on the second pass only and end before the pass
        // does.
        std::optional<MachineInstallsRefused> refused;
        if (!forAllUsers)
            refused.emplace();
        const HKEY root = forAllUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        const HKEY other = forAllUsers ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        SetGameFileType(program);
        EXPECT_EQ(DefaultValue(root, "Software\\Classes\\.mvg"), L"Mosavel.Game") << forAllUsers;
        EXPECT_EQ(DefaultValue(root, "Software\\Classes\\Mosavel.Game"), L"Mosavel game");
        EXPECT_EQ(DefaultValue(root, "Software\\Classes\\Mosavel.Game\\DefaultIcon"),
                  L"\"C:\\Games \u00e9\\Mosavel\\Mosavel.exe\",0");
        EXPECT_EQ(DefaultValue(root, "Software\\Classes\\Mosavel.Game\\shell\\open\\command"),
                  L"\"C:\\Games \u00e9\\Mosavel\\Mosavel.exe\" \"%1\"");
        // The entry must be in one root alone, or the wrong scope was written as well.
        EXPECT_FALSE(KeyOpens(other, "Software\\Classes\\Mosavel.Game")) << forAllUsers;
        // The refusal ends before the delete, so on the second pass the user's entry has to be
        // found although the scope no longer points to it.
        refused.reset();
        DeleteGameFileType();
        EXPECT_FALSE(KeyOpens(root, "Software\\Classes\\.mvg")) << forAllUsers;
        EXPECT_FALSE(KeyOpens(root, "Software\\Classes\\Mosavel.Game")) << forAllUsers;
    }
}

TEST(GameFileType, the_shell_opens_a_game_file_with_the_installed_program)
{
    SetGameFileType("C:\\Games\\Mosavel\\Mosavel.exe");
    EXPECT_EQ(ShellOpenCommand(), L"\"C:\\Games\\Mosavel\\Mosavel.exe\" \"%1\"");
    DeleteGameFileType();
    EXPECT_EQ(ShellOpenCommand(), L"");
}

TEST(GameFileTypeIfSupported, the_shell_opens_a_game_file_of_a_per_user_install)
{
    // Windows reads the user's classes over the machine's; Wine 8 reads the machine's alone.
    TRegistry user("HKEY_CURRENT_USER");
    // Writes a throwaway extension to the user's classes and looks for it in HKEY_CLASSES_ROOT,
    // the view that joins the user's and the machine's classes.
    user.WriteString("Software\\Classes\\.mosavelprobe", "", "Probe");
    const bool merged = KeyOpens(HKEY_CLASSES_ROOT, ".mosavelprobe");
    // Deleted before the check, because GTEST_SKIP returns from the test at once.
    user.DeleteKey("Software\\Classes\\.mosavelprobe");
    if (!merged)
        GTEST_SKIP() << "this system does not read the user's own classes (HKEY_CURRENT_USER\\Software\\Classes)";
    // Sends the file type to the user's classes, the case this test is about.
    MachineInstallsRefused refused;
    ASSERT_TRUE(refused.Active());
    SetGameFileType("C:\\Games\\Mosavel\\Mosavel.exe");
    EXPECT_EQ(ShellOpenCommand(), L"\"C:\\Games\\Mosavel\\Mosavel.exe\" \"%1\"");
    DeleteGameFileType();
}

TEST(GameFileType, an_extension_that_another_program_took_since_stays_that_programs)
{
    SetGameFileType("C:\\Games\\Mosavel\\Mosavel.exe");
    TRegistry machine("HKEY_LOCAL_MACHINE");
    // The default value of the extension key names the file type that opens it, so this write
    // hands .mvg to another program.
    machine.WriteString("Software\\Classes\\.mvg", "", "Other.Viewer");
    DeleteGameFileType();
    // DeleteGameFileType removes its own type, but leaves the extension key when that no longer
    // points to it.
    EXPECT_EQ(DefaultValue(HKEY_LOCAL_MACHINE, "Software\\Classes\\.mvg"), L"Other.Viewer");
    EXPECT_FALSE(KeyOpens(HKEY_LOCAL_MACHINE, "Software\\Classes\\Mosavel.Game"));
    // The key was left in place on purpose by the call above, so the test clears it for those that
    // follow.
    machine.DeleteKey("Software\\Classes\\.mvg");
}

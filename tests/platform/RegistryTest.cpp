/*
 * Checks the uninstall entry and the file-based registry beneath it, writing through the uninstall
 * functions and reading back through TRegistry. The registry file lies under XDG_DATA_HOME, so
 * pointing that variable elsewhere is enough to make a write fail. The tests share one registry
 * file, and those that create the uninstall entry also delete it.
 */
#include "platform/Registry.h"
#include "platform/UninstallRegistry.h"

#include "TestHome.h"
#include "core/error/Err.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
// The uninstall functions arrive at this key from their first argument, so it fits only calls that
// pass "Mosavel" in some mix of case.
const std::string Key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Mosavel";
}

TEST(UninstallRegistry, entry_is_written_under_the_data_home_and_deleted_again)
{
    TRegistry registry;
    EXPECT_EQ(registry.FilePath(), std::string(std::getenv("XDG_DATA_HOME")) + "/Mosavel/Registry/HKEY_LOCAL_MACHINE.ini");
    // An unrelated key, written first to show later that deleting the entry leaves the rest of the
    // file alone.
    registry.WriteString("Software\\Other", "Kept", "yes");

    // Holds quotes, a blank and slashes, all of which must come back unchanged from the file.
    const std::string command = "\"/home/u/.local/opt/Setup dir/Mosavel\" /Uninstall";
    SetUninstallRegistry("Mosavel", "Mosavel", command);
    EXPECT_EQ(registry.ReadString(Key, "DisplayName"), "Mosavel");
    EXPECT_EQ(registry.ReadString(Key, "UninstallString"), command);
    EXPECT_EQ(registry.ReadString(Key, "uninstallstring"), command) << "names ignore case";
    // Looks at the raw text: DisplayName has to follow directly on the section line.
    EXPECT_NE(TestHome::ReadFile(registry.FilePath()).find("[" + Key + "]\nDisplayName=Mosavel\n"), std::string::npos);

    SetUninstallRegistry("Mosavel", "Mosavel 2", command);  // a reinstall replaces the values
    EXPECT_EQ(registry.ReadString(Key, "DisplayName"), "Mosavel 2");

    // Written as "Mosavel" and deleted in capitals: the key is found whatever the case.
    DeleteUninstallerRegistry("MOSAVEL");
    EXPECT_FALSE(registry.KeyExists(Key));
    EXPECT_EQ(registry.ReadString("Software\\Other", "Kept"), "yes") << "other keys stay";
    DeleteUninstallerRegistry("Mosavel");  // nothing left to delete: no failure
    EXPECT_FALSE(Err.Flag);
}

TEST(UninstallRegistry, details_join_the_entry_and_go_with_it)
{
    TRegistry registry;
    SetUninstallRegistry("Mosavel", "Mosavel", "\"/opt/Setup/Mosavel\" /Uninstall");
    // The last of the four details, the install location, is empty on purpose. A value that is not
    // there also reads as an empty text.
    SetUninstallDetails("Mosavel", {"/opt/Setup/Mosavel", "2.3", "Mosavel", ""});
    EXPECT_EQ(registry.ReadString(Key, "DisplayIcon"), "/opt/Setup/Mosavel");
    EXPECT_EQ(registry.ReadString(Key, "DisplayVersion"), "2.3");
    EXPECT_EQ(registry.ReadString(Key, "Publisher"), "Mosavel");
    EXPECT_EQ(registry.ReadString(Key, "InstallLocation"), "") << "an empty detail is left out";
    // Neither call passes these two values in; they are expected to be set along with the rest.
    EXPECT_EQ(registry.ReadString(Key, "NoModify"), "1");
    EXPECT_EQ(registry.ReadString(Key, "NoRepair"), "1");
    DeleteUninstallerRegistry("Mosavel");
    EXPECT_FALSE(registry.KeyExists(Key));
}

TEST(UninstallRegistry, values_keep_line_breaks_and_backslashes)
{
    TRegistry registry;
    // The text holds a backslash followed by the letter n, a real CR LF, and a backslash at the
    // very end. Storing it on one line without escaping backslashes too would mix up the first
    // two.
    registry.WriteString("Software\\Text", "Value", "a\\n\r\nb\\");
    EXPECT_EQ(registry.ReadString("Software\\Text", "Value"), "a\\n\r\nb\\");
}

TEST(UninstallRegistry, unwritable_registry_is_ignored_without_a_report)
{
    const std::string saved = std::getenv("XDG_DATA_HOME");
    const std::string blocked = TestHome::MakeFolder("blocked-data");
    // A file named Mosavel blocks the folder of that name, so the registry file cannot be created
    // below it.
    TestHome::WriteFile(blocked + "/Mosavel", "a file where the folder should be");
    setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    SetUninstallRegistry("Mosavel", "Mosavel", "x");
    // The failure is trapped inside SetUninstallRegistry: the flag is clear again, while the
    // function and the description remain readable in Err.
    EXPECT_FALSE(Err.Flag);
    EXPECT_EQ(Err.TrapFunction, "SetUninstallRegistry");
    EXPECT_EQ(Err.Description, "Failed to write registry file.");
    // The same write made directly on TRegistry does raise, so it is the uninstall function that
    // swallows the failure.
    EXPECT_THROW(TRegistry().WriteString(Key, "DisplayName", "x"), TRaisedErr);
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

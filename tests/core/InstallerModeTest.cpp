/*
 * Pins down when a start counts as an installer run, and which texts the install rules build or
 * accept. The mode follows from the program's file name and its first parameter; the other tests
 * cover the quoted uninstall command, folder names and the fixed addresses. The tests share no
 * state, and expectations that differ by system sit behind _WIN32.
 */
#include "core/install/InstallerMode.h"
#include "core/install/InstallRules.h"
#include "core/install/ProgramSettings.h"

#include <gtest/gtest.h>
#include <string>

TEST(InstallerMode, file_name_or_first_argument_chooses_the_installer)
{
    const std::string install = InstallerFileName();
    // Either column is enough: the installer's whole file name in any letter case, or exactly
    // /Uninstall in any letter case. A missing slash, a trailing blank or a longer name such as
    // Installer starts the ordinary program.
    const struct {
        std::string fileName;
        std::string parameter;
        bool installer;
    } cases[] = {
        {install, "", true},
        {"INSTALL" + std::string(ExecutableSuffix), "", true},
        {"iNsTaLl" + std::string(ExecutableSuffix), "", true},
        {"Mosavel" + std::string(ExecutableSuffix), "/Uninstall", true},
        {"Mosavel", "/uninstall", true},
        {"Mosavel", "/UNINSTALL", true},
        {install, "/Uninstall", true},
        {"Mosavel", "", false},
        {"Mosavel", "Uninstall", false},
        {"Mosavel", "/Uninstall ", false},
        {"Installer", "", false},
        {"Install.bak", "", false},
        {"", "", false},
        {"Mosavel", "/Install", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsInstallerModeFor(c.fileName, c.parameter), c.installer) << c.fileName << " " << c.parameter;
}

TEST(InstallerMode, the_distribution_program_has_no_suffix_on_posix)
{
#ifdef _WIN32
    EXPECT_EQ(InstallerFileName(), "Install.exe");
#else
    EXPECT_EQ(InstallerFileName(), "Install");
#endif
}

TEST(InstallRules, uninstall_command_line_quotes_the_program_path)
{
    // The folder name holds a blank, so without the quotes the path would split into two
    // arguments.
    EXPECT_EQ(UninstallCommandLine("/home/u/.local/opt/My Games/Mosavel"),
              "\"/home/u/.local/opt/My Games/Mosavel\" /Uninstall");
#ifndef _WIN32
    // A quote in a folder name must not end the quoted path early.
    EXPECT_EQ(UninstallCommandLine("/opt/a\"b\\c/Mosavel"), "\"/opt/a\\\"b\\\\c/Mosavel\" /Uninstall");
#endif
}

TEST(InstallRules, folder_names_that_cannot_name_an_installation)
{
    for (const char* name : {"", ".", ".."})
        EXPECT_FALSE(IsUsableFolderName(name)) << name;
    // A leading dot is fine; only the empty name and the two dot entries above are refused.
    for (const char* name : {"Setup", "Mosavel", "My Setup", ".hidden"})
        EXPECT_TRUE(IsUsableFolderName(name)) << name;
}

TEST(ProgramSettings, every_address_is_set)
{
    for (const std::string address : {ProgramSettings::ContactEmail, ProgramSettings::ContactEmail2}) {
        EXPECT_NE(address.find('@'), std::string::npos) << address;
        EXPECT_EQ(address.find("mailto:"), std::string::npos) << address;
    }
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    for (const std::string address :
         {ProgramSettings::WebAddress, ProgramSettings::WebAddress2, ProgramSettings::WallpaperPage})
        EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
}

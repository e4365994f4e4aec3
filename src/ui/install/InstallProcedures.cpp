// The two procedures behind the installer window's Install button.
#include "ui/install/InstallForm.h"

#include "core/error/Dialogs.h"
#include "core/error/Protocol.h"
#include "core/game/GameFileKeys.h"
#include "core/install/InstallRules.h"
#include "core/install/InstallerMode.h"
#include "core/path/PathText.h"
#include "platform/FileQueries.h"
#include "platform/Files.h"
#include "platform/GameFileType.h"
#include "platform/LeftoverRemoval.h"
#include "platform/Links.h"
#include "platform/Paths.h"
#include "platform/Program.h"
#include "platform/Shell.h"
#include "platform/UninstallRegistry.h"
#include "ui/app/CommandLine.h"
#include "ui/game/TMosavelForm.h"

#include <QDir>
#include <string_view>
#include <vector>

namespace {
// The documents of the distribution that get a link in the program-menu folder, in order.
const char* const HelpFileName = "Help.hlp";
const char* const LinkedDocuments[] = {HelpFileName, "Readme.txt", "Send me an email.url", "Visit my site.url"};

// The name of the folder that holds the path's last component: the distribution folder's name
// for the installer, the installation directory's for the uninstaller.
std::string FolderNameOf(const std::string& path)
{
    return GetPathName(ExcludeTrailingPathDelimiter(GetParentPath(path)));
}

// The name with its extension (from the last dot of the last component) replaced.
std::string ChangeFileExt(const std::string& name, const std::string& extension)
{
    return name.substr(0, name.size() - ExtractFileExt(name).size()) + extension;
}

void CreateDir(const std::string& path)
{
    MakeDirectory(path);
}

void DeleteFile(const std::string& path)
{
    RemovePath(path);
}

// The folders an uninstall never deletes, nor a folder that holds one of them: the home, and
// the system's folders that a program could have been copied into by mistake.
std::vector<std::string> ProtectedFolders()
{
    return {QDir::homePath().toStdString(), GetProgramFilesPath(), GetDesktopPath(), GetProgramLinksPath(),
            GetSystemDirectoryPath(SystemFolder::Windows)};
}
}  // namespace

void TInstallForm::Install()
{
    ReportAtTop("TInstallForm::Install",
                "Failed to install program. Check to see if you have rights to write in the installation directory.", [&] {
        const std::string base = InstallDirectoryText();
        if (base.empty())
            Raise("TInstallForm::Install", "Installation directory is empty.");
        const std::string source = Running.Directory();
        const std::string folderName = FolderNameOf(source);
        // From the root folder the installation would be the base directory itself, and the
        // copy the whole file system.
        if (!IsUsableFolderName(folderName))
            Raise("TInstallForm::Install", "The installer can not be run from the root folder of a drive.", source);
        const std::string target = IncludeBackslash(base) + folderName;
        if (IsSameOrInside(target, source))
            Raise("TInstallForm::Install", "The installation directory can not lie in the folder of the installer.",
                  target, source);

        if (!QueryDialog("Install the program in directory \"" + target + "\"?"))
            return;

        CopyDirectory(source, target);
        const std::string program = IncludeBackslash(target) + ProgramName + std::string(ExecutableSuffix);
        const std::string uninstallLine = UninstallCommandLine(program);
        MyRenameFile(IncludeBackslash(target) + InstallerFileName(), program, true);

        const std::string programLinkName = ProgramName + GetLinkExtension(program);
        MakeLink(program, IncludeBackslash(GetDesktopPath()) + programLinkName, true, "", true);
        const std::string menu = IncludeBackslash(GetProgramLinksPath()) + folderName;
        CreateDir(menu);
        MakeLink(program, IncludeBackslash(menu) + programLinkName, true, "", true);
        MakeLinkWithArguments(program, IncludeBackslash(menu) + "Uninstall" + GetLinkExtension(program),
                              std::string(UninstallArgument), true);
        for (const char* document : LinkedDocuments) {
            const std::string reference = IncludeBackslash(target) + document;
            // The help file is the game's own format: its link opens the game's help window,
            // since the desktop knows no program for it.
            if (std::string_view(document) == HelpFileName) {
                MakeLinkWithArguments(program,
                                      IncludeBackslash(menu) + ChangeFileExt(document, GetLinkExtension(program)),
                                      std::string(HelpTopicOption) + " " + std::to_string(GameWindowHelpContext), true);
                continue;
            }
            MakeLink(reference, IncludeBackslash(menu) + ChangeFileExt(document, GetLinkExtension(reference)), true, "",
                     true);
        }

        ReportAndContinue("TInstallForm::Install", "Failed to prepare uninstaller.", [&] {
            SetUninstallRegistry(ProgramName, ProgramName, uninstallLine);
            // What the system's list of programs shows beside the name.
            SetUninstallDetails(ProgramName, {program, MOSAVEL_PROGRAM_VERSION, MOSAVEL_PUBLISHER, IncludeBackslash(target)});
            // A double click on a game file opens it in this installation.
            SetGameFileType(program);
        });

        // The installed program takes the instance lock of its own; while this process held
        // it, the new one would end at once.
        ReleaseProgramInstance();
        RunProgram(program, "", "", true);
    });
}

void TInstallForm::Uninstall()
{
    ReportAtTop("TInstallForm::Uninstall", "Failed to uninstall program.", [&] {
        const std::string directory = InstallDirectoryText();
        if (directory.empty())
            Raise("TInstallForm::Uninstall", "Uninstallation directory is empty.");
        const std::string program = Running.Path;
        const std::string folderName = FolderNameOf(program);
        // A program copied into the root, the home or a folder of the system would otherwise
        // take the whole folder with it.
        if (IsProtectedDirectory(directory, ProtectedFolders()) || !IsUsableFolderName(folderName))
            Raise("TInstallForm::Uninstall",
                  "The directory is the root folder, the home folder, a folder of the system or a folder that contains "
                  "one of them; it is not deleted.",
                  directory);

        if (!QueryDialog("Delete directory \"" + directory + "\" (and all contained files)?"))
            return;

        // The files this process holds go once it has ended.
        TLeftoverRemoval leftovers(Running.Directory());
        // The player's saved games are theirs, not the program's: a games folder that holds
        // anything stays.
        DeleteDirectoryNoErrors(directory, GamesFolderName);
        const std::string games = IncludeBackslash(IncludeBackslash(directory) + GamesFolderName);
        DeleteFile(IncludeBackslash(GetDesktopPath()) + ProgramName + GetLinkExtension(program));
        DeleteDirectoryNoErrors(IncludeBackslash(GetProgramLinksPath()) + folderName);
        DeleteUninstallerRegistry(ProgramName);
        DeleteGameFileType();
        leftovers.Start(directory, GamesFolderName);
        std::string closing = "Uninstallation successful. Some files that were in use were not deleted.";
        if (PathExists(games))
            closing += "\n\nYour saved games are kept in \"" + games + "\".";
        MessageDialog(closing);
    });
}

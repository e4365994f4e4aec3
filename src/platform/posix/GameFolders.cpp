#include "platform/GameFolders.h"

#include "core/path/PathText.h"
#include "platform/Paths.h"
#include "platform/posix/HomeFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool IsFolder(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsRegularFile(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Makes the folder and its missing parents, each with mode 0700.
void MakeFolders(const std::string& path)
{
    for (std::string::size_type end = path.find('/', 1); end != std::string::npos; end = path.find('/', end + 1))
        mkdir(path.substr(0, end).c_str(), 0700);
    mkdir(path.c_str(), 0700);
}

// A copy installed with its shared files in the prefix's share folder, the program in bin.
bool IsInstalledCopy(const std::string& programDirectory)
{
    return IsRegularFile(programDirectory + InstalledSharedFolder + SharedFolderMark);
}
}  // namespace

bool IsWritableFolder(const std::string& directory)
{
    // The effective user's rights, as the files will be made with them.
    return IsFolder(directory) && faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

TGameFolders GetGameFoldersFor(const std::string& programDirectory)
{
    const std::string beside = IncludeBackslash(programDirectory);
    const bool installed = !beside.empty() && IsInstalledCopy(beside);
    const std::string shared = installed ? GetFullPath(beside + InstalledSharedFolder) : beside;
    const std::string data = GetUserFolder(QStandardPaths::GenericDataLocation, "/.local/share");
    const std::string userData = data.empty() ? std::string() : data + "/" + GameFolderName + "/";
    // The best results outlive any copy of the program; with no home folder they stay with
    // the other files, where a save reports what fails.
    const auto withResults = [&](TGameFolders folders) {
        folders.Results = userData.empty() ? folders.Data : userData;
        if (!userData.empty())
            MakeFolders(ExcludeTrailingPathDelimiter(userData));
        return folders;
    };
    // Even when root may write into an installed copy's bin folder, nothing of a player
    // belongs there: the package manager would not know it.
    if (!installed && IsWritableFolder(beside))
        return withResults({beside, beside, shared, {}});
    const std::string config = GetUserFolder(QStandardPaths::GenericConfigLocation, "/.config");
    if (config.empty() || data.empty())
        return withResults({beside, beside, shared, {}});
    TGameFolders folders{config + "/" + GameFolderName + "/", userData, shared, {}};
    MakeFolders(ExcludeTrailingPathDelimiter(folders.Config));
    return withResults(folders);
}

/*
 * Looks at paths and changes them by direct system calls, telling failure by the return value
 * alone. The kind query follows links while the existence query looks at the name itself, so a
 * link leading nowhere is Missing to the first and present to the second.
 */
#include "platform/FileQueries.h"

#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

TFileKind GetFileKind(const std::string& path)
{
    struct stat status {};
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return TFileKind::Missing;
    if (S_ISREG(status.st_mode))
        return TFileKind::File;
    return S_ISDIR(status.st_mode) ? TFileKind::Directory : TFileKind::Other;
}

bool PathEntryExists(const std::string& path)
{
    struct stat status {};
    return !path.empty() && lstat(path.c_str(), &status) == 0;
}

bool RenamePath(const std::string& currentPath, const std::string& newPath)
{
    return std::rename(currentPath.c_str(), newPath.c_str()) == 0;
}

// Also takes away an empty directory; one with entries stays and gives false.
bool RemovePath(const std::string& path)
{
    return std::remove(path.c_str()) == 0;
}

bool MakeDirectory(const std::string& path)
{
    return mkdir(path.c_str(), 0777) == 0;
}

// A folder that cannot be opened gives the same empty list as an empty one. The names come
// unsorted.
std::vector<std::string> ListFolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!listing)
        return names;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(listing);
    return names;
}

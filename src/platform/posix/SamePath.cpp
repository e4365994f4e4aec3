#include "platform/Paths.h"

#include "core/path/PathText.h"

#include <sys/stat.h>

bool IsSamePath(const std::string& path1, const std::string& path2)
{
    if (HasUnfitPathCharacters(path1) || HasUnfitPathCharacters(path2))
        return false;
    if (GetFullUNCPath(path1) == GetFullUNCPath(path2))
        return true;
    // Two writings of one entry on a file system that ignores case: the same inode. Hard
    // links are separate names (deleting one keeps the other), and links are not followed,
    // so a link is never the same path as its target.
    struct stat status1 {};
    struct stat status2 {};
    return lstat(path1.c_str(), &status1) == 0 && lstat(path2.c_str(), &status2) == 0
           && status1.st_dev == status2.st_dev && status1.st_ino == status2.st_ino
           && (S_ISDIR(status1.st_mode) || status1.st_nlink == 1);
}

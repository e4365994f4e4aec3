// The named folders of the game, on the system's own lookup of each platform
// (posix/SystemFolders.cpp, win32/Paths.cpp).
#include "platform/Paths.h"

std::string GetPicturesPath()
{
    return GetSystemDirectoryPath(SystemFolder::MyPictures);
}

std::string GetDesktopPath()
{
    return GetSystemDirectoryPath(SystemFolder::DesktopDirectory);
}

std::string GetProgramLinksPath()
{
    return GetSystemDirectoryPath(SystemFolder::Programs);
}

std::string GetProgramFilesPath()
{
    return GetSystemDirectoryPath(SystemFolder::ProgramFiles);
}

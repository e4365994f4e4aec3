/*
 * Maps the numbered system folders to places in the user's home and makes sure that the chosen one
 * exists. FolderFor picks the path, and GetSystemDirectoryPath creates it and returns it with a
 * trailing delimiter.
 */
#include "platform/Paths.h"

#include "core/error/Protocol.h"
#include "core/error/SystemError.h"
#include "core/path/PathText.h"
#include "platform/posix/HomeFolder.h"

#include <filesystem>

namespace {
std::string FolderFor(int32_t folder)
{
    switch (folder) {
    case SystemFolder::MyPictures:
        return GetUserFolder(QStandardPaths::PicturesLocation, "/Pictures");
    case SystemFolder::DesktopDirectory:
        return GetUserFolder(QStandardPaths::DesktopLocation, "/Desktop");
    case SystemFolder::Programs:
        return GetUserFolder(QStandardPaths::ApplicationsLocation, "/.local/share/applications");
    case SystemFolder::ProgramFiles: {
        const std::string home = GetHomeFolder();
        // Without this test an unknown home would give /.local/opt, a folder below the root.
        return home.empty() ? std::string() : home + "/.local/opt";
    }
    default:
        return {};
    }
}
}  // namespace

std::string GetSystemDirectoryPath(int32_t folder)
{
    std::string path;
    SetLastError(0);
    IgnoreFailures("GetSystemDirectoryPath", [&] {
        std::string found = FolderFor(folder);
        if (found.empty())
            return;
        std::error_code error;
        std::filesystem::create_directories(found, error);
        // The path is taken over only here, so an unknown number, a failed creation or an entry
        // that is no folder leaves it empty.
        if (!error && std::filesystem::is_directory(found, error))
            path = found;
    });
    return IncludeBackslash(path);
}

/*
 * Finds a user's folder by number and creates it when missing. GetSystemDirectoryPath hands the
 * number to FolderFor, which looks up pictures and desktop in user-dirs.dirs, with a fixed name
 * below the home folder as fallback, and builds the other two from the data or home folder. An
 * empty string means no folder at each of these stages.
 */
#include "platform/Paths.h"

#include "core/error/Protocol.h"
#include "core/error/SystemError.h"
#include "core/path/PathText.h"
#include "platform/posix/HomeFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
// A user-dirs entry such as XDG_PICTURES_DIR="$HOME/Pictures": either "$HOME/..." or an
// absolute path, in double quotes, with backslash escapes. Empty when not set or not valid.
std::string UserDirsEntry(const std::string& name)
{
    const std::string config = GetXdgFolder("XDG_CONFIG_HOME", "/.config");
    if (config.empty())
        return {};
    std::ifstream file(config + "/user-dirs.dirs");
    std::string found;
    for (std::string line; std::getline(file, line);) {
        const auto start = line.find_first_not_of(" \t");
        // The "=" belongs to the comparison, so a longer name that merely begins with this one
        // does not match.
        if (start == std::string::npos || line[start] == '#' || line.compare(start, name.size() + 1, name + "=") != 0)
            continue;
        std::string value = line.substr(start + name.size() + 1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            continue;
        std::string text;
        for (std::string::size_type i = 1; i + 1 < value.size(); ++i) {
            // A backslash right before the closing quote has nothing to escape and stays: in "a\"
            // it is at i = 2 of size 4, so 2 + 2 < 4 fails.
            if (value[i] == '\\' && i + 2 < value.size())
                ++i;
            text += value[i];
        }
        // With the home folder /home/u, "$HOME/Pictures" becomes /home/u/Pictures; "$HOMEX" is not
        // expanded and then fails the test for a leading slash.
        if (text.rfind("$HOME", 0) == 0 && (text.size() == 5 || text[5] == '/'))
            text = GetHomeFolder() + text.substr(5);
        if (!text.empty() && text[0] == '/')
            found = text;  // the last entry counts, as when the file is sourced
    }
    return found;
}

std::string UserDirectory(const std::string& entry, const std::string& fallback)
{
    const std::string folder = UserDirsEntry(entry);
    if (!folder.empty())
        return folder;
    const std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + fallback;
}

std::string FolderFor(int32_t folder)
{
    switch (folder) {
    case SystemFolder::MyPictures:
        return UserDirectory("XDG_PICTURES_DIR", "/Pictures");
    case SystemFolder::DesktopDirectory:
        return UserDirectory("XDG_DESKTOP_DIR", "/Desktop");
    case SystemFolder::Programs: {
        const std::string data = GetXdgFolder("XDG_DATA_HOME", "/.local/share");
        return data.empty() ? std::string() : data + "/applications";
    }
    case SystemFolder::ProgramFiles: {
        const std::string home = GetHomeFolder();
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
        // Folders that already exist are no error here. The path is handed over only after the
        // directory test, so a failure leaves it empty.
        std::filesystem::create_directories(found, error);
        if (!error && std::filesystem::is_directory(found, error))
            path = found;
    });
    return IncludeBackslash(path);
}

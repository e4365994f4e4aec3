/*
 * Looks up the user's folders, trying the environment before the account database. A relative
 * value counts as unset, so a result is either an absolute path or empty.
 */
#include "platform/posix/HomeFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

std::string GetHomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
        return user->pw_dir;
    return {};
}

std::string GetXdgFolder(const char* variable, const std::string& fallback)
{
    if (const char* folder = std::getenv(variable); folder && folder[0] == '/')
        return folder;
    const std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + fallback;
}

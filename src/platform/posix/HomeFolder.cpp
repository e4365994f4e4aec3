#include "platform/posix/HomeFolder.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {
bool HasHomeVariable()
{
    const char* home = std::getenv("HOME");
    return home && home[0] == '/';
}
}  // namespace

std::string GetHomeFolder()
{
    if (HasHomeVariable())
        return std::getenv("HOME");
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
        return user->pw_dir;
    return {};
}

std::string GetUserFolder(QStandardPaths::StandardLocation location, const char* belowHome)
{
    // Qt takes a relative XDG value as it stands, which the XDG rules say to ignore, and with
    // no HOME it answers below the root: then the account's home stands in.
    if (HasHomeVariable()) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (QDir::isAbsolutePath(folder))
            return QFile::encodeName(QDir::cleanPath(folder)).toStdString();
    }
    const std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + belowHome;
}

#include "platform/LocalConnection.h"

#include "platform/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

std::string GetHandOffAddress(const std::string& name)
{
    // The runtime folder is the user's alone by its rules.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/" + name;
    // The temporary folder is shared: a folder of this user's own there, checked after it is
    // made or found, as another user may have made one of that name first.
    const std::string folder = GetTempFolder() + "/Mosavel-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
        (status.st_mode & 077) != 0)
        return {};
    return folder + "/" + name;
}

std::string GetConnectionPeerUser(std::intptr_t connection, TConnectionEnd)
{
    // The kernel's record of the other end, taken when it connected (or listened).
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (connection < 0 || getsockopt(static_cast<int>(connection), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials || credentials.pid == 0)
        return {};
    return std::to_string(credentials.uid);
}

std::string GetThisUser()
{
    return std::to_string(geteuid());
}

#include "platform/AtomicFile.h"

#include "core/error/SystemError.h"
#include "platform/LastError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int32_t WriteFileAtomically(const std::string& path, const std::string& content, mode_t mode)
{
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return SystemCode::InvalidName;
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int file = mkostemp(temporary.data(), O_CLOEXEC);
    if (file < 0)
        return SystemCodeFromErrno(errno);

    int32_t code = SystemCode::Success;
    const char* data = content.data();
    size_t left = content.size();
    while (left > 0 && code == SystemCode::Success) {
        const ssize_t written = write(file, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            code = SystemCodeFromErrno(written < 0 ? errno : ENOSPC);
        else {
            data += written;
            left -= static_cast<size_t>(written);
        }
    }
    if (code == SystemCode::Success && fchmod(file, mode) != 0)
        code = SystemCodeFromErrno(errno);
    if (code == SystemCode::Success && fsync(file) != 0)
        code = SystemCodeFromErrno(errno);
    if (close(file) != 0 && code == SystemCode::Success)
        code = SystemCodeFromErrno(errno);
    if (code == SystemCode::Success && rename(temporary.c_str(), path.c_str()) != 0)
        code = SystemCodeFromErrno(errno);
    if (code != SystemCode::Success)
        unlink(temporary.c_str());
    return code;
}

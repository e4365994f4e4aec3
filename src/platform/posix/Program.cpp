#include "platform/Program.h"
#include "platform/ProgramArguments.h"

#include "core/error/SystemError.h"
#include "core/path/PathText.h"
#include "platform/TempFolder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

// Defined here, beside the instance test that the entry point calls first, so that linking
// the entry point always brings the terminate hook in.
TProgram Program;

namespace {
// The descriptor of the instance lock file; -1 while this process holds none.
int InstanceLock = -1;

std::string InstanceLockDirectory()
{
    const char* runtimeDirectory = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeDirectory && runtimeDirectory[0] == '/')
        return runtimeDirectory;
    return GetTempFolder();
}
}  // namespace

// The command line as the kernel received it: argument 0 first.
const std::vector<std::string>& ProgramArguments()
{
    static const std::vector<std::string> arguments = [] {
        std::vector<std::string> result;
        std::ifstream file("/proc/self/cmdline", std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string::size_type start = 0;
        while (start < content.size()) {
            std::string::size_type end = content.find('\0', start);
            if (end == std::string::npos)
                end = content.size();
            result.push_back(content.substr(start, end - start));
            start = end + 1;
        }
        return result;
    }();
    return arguments;
}

bool IsProgramInstanceRunning(const std::string& name)
{
    SetLastError(0);
    const std::string lockPath = InstanceLockDirectory() + "/Mutex_ProgramInstance_" + name;
    // The lock must not reach programs that this one starts (the installer starts the
    // installed game), and a planted link must not redirect it.
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0)
        return false;
    if (flock(lock, LOCK_EX | LOCK_NB) == 0) {
        ReleaseProgramInstance();
        InstanceLock = lock;
        return false;
    }
    const bool heldElsewhere = errno == EWOULDBLOCK;
    close(lock);
    if (heldElsewhere)
        SetLastError(SystemCode::AlreadyExists);
    return heldElsewhere;
}

void ReleaseProgramInstance()
{
    // Reset after closing, so that a second release cannot close a descriptor that has
    // since been given to another file.
    if (InstanceLock >= 0) {
        close(InstanceLock);
        InstanceLock = -1;
    }
}

std::string GetProgramPath()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length > 0 && static_cast<size_t>(length) < sizeof buffer)
        return std::string(buffer, static_cast<size_t>(length));
    const auto& arguments = ProgramArguments();
    return arguments.empty() ? std::string() : arguments.front();
}

void TerminateProgram()
{
    _exit(1);
}

#include "platform/posix/DesktopTool.h"

#include "core/error/SystemError.h"
#include "platform/LastError.h"

#include <cerrno>
#include <chrono>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
// Long enough for xdg-open to hand over to the desktop; short enough not to hang the window
// when the helper itself runs the application in the foreground.
constexpr auto HelperWait = std::chrono::seconds(5);

// A child we stop waiting for is reaped when it ends, so that it leaves no zombie.
void ReapLater(pid_t child)
{
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// The xdg-utils exit statuses: 1 syntax, 2 file missing, 3 tool missing, 4 action failed.
int32_t CodeFromExitStatus(int status)
{
    switch (status) {
    case 0:
        return SystemCode::Success;
    case 1:
        return SystemCode::InvalidParameter;
    case 2:
        return SystemCode::FileNotFound;
    default:
        return SystemCode::NoAssociation;
    }
}
}  // namespace

int32_t StartDesktopTool(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory, bool waitForExit)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t child = -1;
    // glibc reports a failed exec (missing program, no permission, bad directory) here.
    const int failed = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        if (failed == ENOENT || failed == EACCES || failed == ENOEXEC)
            return SystemCode::NoAssociation;
        return SystemCodeFromErrno(failed);
    }
    if (!waitForExit) {
        ReapLater(child);
        return SystemCode::Success;
    }

    const auto deadline = std::chrono::steady_clock::now() + HelperWait;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (ended < 0 && errno != EINTR)
            return SystemCode::Success;  // reaped elsewhere: nothing left to judge
        if (std::chrono::steady_clock::now() >= deadline) {
            ReapLater(child);
            return SystemCode::Success;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFSIGNALED(status))
        return SystemCode::RequestAborted;
    return CodeFromExitStatus(WEXITSTATUS(status));
}

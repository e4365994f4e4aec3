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
// Long enough for xdg-open to hand over to the desktop: a failure it reports later than this
// (after the user closed a viewer it ran in the foreground, say) is no failure to start.
constexpr auto HelperWait = std::chrono::seconds(5);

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

// Waits for the child's end on a thread of its own (so that it leaves no zombie) and tells a
// failure within the hand-over time.
void WatchChild(pid_t child, TToolFailureHandler onFailure)
{
    const auto deadline = std::chrono::steady_clock::now() + HelperWait;
    std::thread([child, deadline, onFailure = std::move(onFailure)] {
        int status = 0;
        pid_t ended = -1;
        do
            ended = waitpid(child, &status, 0);
        while (ended < 0 && errno == EINTR);
        if (ended != child || !onFailure || std::chrono::steady_clock::now() >= deadline)
            return;
        const int32_t code = WIFSIGNALED(status) ? SystemCode::RequestAborted : CodeFromExitStatus(WEXITSTATUS(status));
        if (code != SystemCode::Success)
            onFailure(code);
    }).detach();
}
}  // namespace

int32_t StartDesktopTool(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory, TToolFailureHandler onFailure)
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
    WatchChild(child, std::move(onFailure));
    return SystemCode::Success;
}

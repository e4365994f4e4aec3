/*
 * Spawns a program with its standard output on a pipe, reads until the first line feed, then waits
 * for the process to end and turns the outcome into a result or an exception. The time limit
 * applies to the line; after it the program is expected to exit by itself, since wait4 waits for
 * that. A child that gave no line is killed first, and the child is collected before either of the
 * final errors is thrown.
 */
#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& added)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        // Names are compared up to the equals sign, so an added "QT_SCALE_FACTOR=2" displaces an
        // inherited "QT_SCALE_FACTOR=1" but no variable whose name merely begins alike.
        for (const std::string& extra : added)
            replaced = replaced || extra.substr(0, extra.find('=')) == name;
        if (!replaced)
            result.push_back(text);
    }
    result.insert(result.end(), added.begin(), added.end());
    return result;
}

// The pointers refer into the given strings, which must stay alive and unchanged until the spawn.
// The closing null marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}
}  // namespace

TChildRun RunUntilLine(const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment, double timeoutSeconds)
{
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = MergedEnvironment(environment);
    std::vector<char*> argv = Pointers(argumentTexts);
    std::vector<char*> envp = Pointers(environmentTexts);

    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the started program; the duplicate made on
    // standard output does not inherit the flag and stays open.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    // The path is used as given, with no search through PATH. The error comes back as the return
    // value, not through errno, which is why the message below is made from it.
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, the read would never see the end of the output, and a
    // child that died early would cost the whole time limit.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));
    }

    TChildRun run;
    std::string output;
    bool haveLine = false;
    const Clock::time_point deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    while (!haveLine) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd watched{pipeEnds[0], POLLIN, 0};
        // A timeout or an interrupted wait goes back to the top, where the remaining time is
        // worked out anew, so interruptions do not extend the deadline.
        if (poll(&watched, 1, static_cast<int>(left)) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        // The output ended or failed. Text without a line feed does not count as a line.
        if (got <= 0)
            break;
        output.append(buffer, size_t(got));
        // A line may arrive in several reads, so the search covers everything gathered so far;
        // what follows the first line feed is dropped.
        if (const size_t end = output.find('\n'); end != std::string::npos) {
            run.SecondsToLine = std::chrono::duration<double>(Clock::now() - start).count();
            run.Line = output.substr(0, end);
            haveLine = true;
        }
    }
    if (!haveLine)
        kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    close(pipeEnds[0]);
    run.PeakKilobytes = usage.ru_maxrss;
    // The 6 skips "VmHWM=", and the number ends at the first character that is no digit:
    // "VmHWM=51200 kB" gives 51200.
    if (const size_t reported = run.Line.find("VmHWM="); reported != std::string::npos)
        run.PeakKilobytes = std::strtol(run.Line.c_str() + reported + 6, nullptr, 10);
    // Checked before the exit status, because a killed child fails that test too and would hide
    // the real reason.
    if (!haveLine)
        throw std::runtime_error(program + " wrote no line in time");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(program + " did not end cleanly");
    return run;
}

/*
 * Spawns a program with posix_spawn and returns its process id and, on request, the parent's ends
 * of two pipes. A caller may read lines while the child runs, then calls Wait once, which closes
 * the pipes and reaps the child.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildProcess ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                                 bool withPipes)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawn finds the end of the list by this null. The pointers borrow the callers'
    // strings, which outlive the spawn.
    argv.push_back(nullptr);

    int toChild[2] = {-1, -1};
    int fromChild[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (withPipes) {
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    }
    ChildProcess child;
    const int failed = posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (withPipes) {
        // The child's ends are closed here; while the parent held the output's write end, ReadLine
        // could never see the end of the stream.
        close(toChild[0]);
        close(fromChild[1]);
        child.input = toChild[1];
        child.output = fromChild[0];
    }
    if (failed)
        throw std::runtime_error("cannot start " + program);
    return child;
}

std::string ChildProcess::ReadLine()
{
    std::string line;
    char c = 0;
    // Reading byte by byte leaves everything after the line feed in the pipe for the next call. At
    // the end of the stream the result is empty, like a blank line.
    while (read(output, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

int ChildProcess::Wait()
{
    // Closed before waiting, so that a child reading its input to the end gets that end and can
    // exit.
    if (input >= 0)
        close(input);
    if (output >= 0)
        close(output);
    input = output = -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    // A child ended by signal 9 gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

int RunToEnd(const std::string& program, const std::vector<std::string>& arguments)
{
    return ChildProcess::Start(program, arguments).Wait();
}

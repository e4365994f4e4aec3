#pragma once
// Starts real programs for the tests: no shell, arguments passed one by one.

#include <string>
#include <sys/types.h>
#include <vector>

struct ChildProcess {
    pid_t pid = -1;
    int input = -1;   // write end of the child's standard input, or -1
    int output = -1;  // read end of the child's standard output, or -1

    // Starts program with arguments (argument 0 is the program itself).
    static ChildProcess Start(const std::string& program, const std::vector<std::string>& arguments,
                              bool withPipes = false);
    // Reads one line of standard output, without its line feed.
    std::string ReadLine();
    // Waits for the end and returns the exit code, or 128 + signal.
    int Wait();
};

// Runs program to its end and returns its exit code.
int RunToEnd(const std::string& program, const std::vector<std::string>& arguments);

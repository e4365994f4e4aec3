#pragma once
// Runs a program of the benchmarks as a child process and times it up to the first line it
// writes to standard output: the start-up and memory benchmarks measure whole processes, from
// the moment the process is spawned.

#include <string>
#include <vector>

struct TChildRun {
    double SecondsToLine = 0;     // from spawning to the first complete line read
    // The child's peak resident set: what its line reports as "VmHWM=<kilobytes>" (see
    // PeakMemory.h), else wait4's ru_maxrss.
    long PeakKilobytes = 0;
    std::string Line;             // that line, without its line feed
};

// `environment` entries ("NAME=value") are added to this process's environment, replacing a
// variable of the same name. Fails (throws std::runtime_error) when the program cannot start,
// writes no line within `timeoutSeconds`, or does not end with exit status 0.
TChildRun RunUntilLine(const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment, double timeoutSeconds = 60);

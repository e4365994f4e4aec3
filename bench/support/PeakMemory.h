#pragma once
// The peak resident set of this process since it started its program (VmHWM), in kilobytes;
// 0 when it cannot be read. Unlike getrusage, it does not count the memory of the process
// that spawned this one: a spawned child shares its parent's memory until it starts its own
// program, and Linux counts that into the child's ru_maxrss.

#include <cstdio>
#include <cstdlib>
#include <cstring>

inline long PeakResidentKilobytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    long kilobytes = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kilobytes = std::strtol(line + 6, nullptr, 10);
            break;
        }
    std::fclose(status);
    return kilobytes;
}

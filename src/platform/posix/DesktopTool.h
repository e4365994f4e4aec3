#pragma once
// Starts one of the desktop's helper programs (xdg-open, xdg-email) or a program of our own,
// never through a shell: every argument reaches the program as it is.

#include <cstdint>
#include <string>
#include <vector>

// Starts program (looked up on PATH unless it holds a delimiter) with the arguments, in
// directory when that is not empty. When waitForExit, waits a bounded time for its end:
// a helper that is still running then has started the action, and is left to itself.
// Returns the system code of the outcome: 0 started or ended well; NoAssociation when the
// program cannot be found or run; the code for a failing exit status otherwise.
int32_t StartDesktopTool(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory, bool waitForExit);

#pragma once
// Starts one of the desktop's helper programs (xdg-open, xdg-email) or a program of our own,
// never through a shell: every argument reaches the program as it is.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Told when a started helper ends in failure within its hand-over time: the system code. It is
// called on a thread of the helper's own; the caller carries it to where it reports.
using TToolFailureHandler = std::function<void(int32_t code)>;

// Starts program (looked up on PATH unless it holds a delimiter) with the arguments, in
// directory when that is not empty, and returns at once. Returns the system code of the start:
// 0 started; NoAssociation when the program cannot be found or run. When onFailure is given, a
// thread waits for the helper's end: a failing exit status within the hand-over time reaches
// onFailure; a helper still running after it has started the action and is left to itself.
int32_t StartDesktopTool(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory, TToolFailureHandler onFailure = {});

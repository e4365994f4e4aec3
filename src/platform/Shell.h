#pragma once
// Hands files and web addresses to the desktop, and starts programs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Told of an opener that was started but failed (the system code), on a thread of its own:
// the caller carries it to its window's thread and reports it there (RaiseRunFileFailure).
using TRunFailureHandler = std::function<void(int32_t code)>;

// Opens file (a document, a folder or a web address) with the desktop's default action, and
// returns as soon as the action has started: ShellExecuteExW without the shell's own dialogs
// on Windows, whose failures are known at once; xdg-open on Linux, never waited for. An empty
// file does nothing. A local file that does not exist or a missing opener raise "Failed to run
// file." (context "RunFile", the file as Parameter1, the system's code) at once; an opener
// that fails later tells onFailure. A file is only ever opened, never executed: a program (on
// Windows also a script, a link or another file type the shell would run) is refused with
// code 5; programs are started with RunProgram. On Linux parameters are not handed to
// documents and minimised has no meaning; directory is the opener's working folder.
void RunFile(const std::string& file, const std::string& parameters, const std::string& directory,
             bool quoteParameters, bool minimised, TRunFailureHandler onFailure = {});
// The failure RunFile raises for file, with code: for a late failure, on the window's thread.
[[noreturn]] void RaiseRunFileFailure(const std::string& file, int32_t code);

// Starts the program file with parameters (one argument when quoteParameters, else split at
// blanks, double quotes grouping) in directory, and returns at once; never through a shell
// (CreateProcessW on Windows, each argument quoted as the program reads it back). A program
// that cannot be started raises "Failed to run file." (context "RunProgram").
void RunProgram(const std::string& program, const std::string& parameters, const std::string& directory,
                bool quoteParameters);

// The parameters text as separate arguments: blanks separate, double quotes group and are
// dropped.
std::vector<std::string> SplitParameters(const std::string& parameters);

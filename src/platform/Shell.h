#pragma once
// Hands files and web addresses to the desktop, and starts programs.

#include <string>
#include <vector>

// Opens file (a document, a folder or a web address) with the desktop's default action, and
// returns once the action has started: ShellExecuteExW without the shell's own dialogs on
// Windows, xdg-open on Linux. An empty file does nothing. A local file that does not exist,
// a missing opener or a failing one raise "Failed to run file." (context "RunFile", the file
// as Parameter1, the system's code). A file is only ever opened, never executed: a program
// (on Windows also a script, a link or another file type the shell would run) is refused
// with code 5; programs are started with RunProgram. On Linux parameters are not handed to
// documents and minimised has no meaning; directory is the opener's working folder.
void RunFile(const std::string& file, const std::string& parameters, const std::string& directory,
             bool quoteParameters, bool minimised);

// Starts the program file with parameters (one argument when quoteParameters, else split at
// blanks, double quotes grouping) in directory, and returns at once; never through a shell
// (CreateProcessW on Windows, each argument quoted as the program reads it back). A program
// that cannot be started raises "Failed to run file." (context "RunProgram").
void RunProgram(const std::string& program, const std::string& parameters, const std::string& directory,
                bool quoteParameters);

// The parameters text as separate arguments: blanks separate, double quotes group and are
// dropped.
std::vector<std::string> SplitParameters(const std::string& parameters);

#pragma once
// Hands files and web addresses to the desktop, and starts programs.

#include <string>
#include <vector>

// Opens file (a document, a folder or a web address) with the desktop's default action
// through xdg-open, and returns once the opener has taken it. An empty file does nothing.
// A local file that does not exist, a missing opener or a failing opener raise
// "Failed to run file." (context "RunFile", the file as Parameter1). A file is only ever
// opened, never executed: a program is started with RunProgram. Parameters are not handed
// to documents; directory is the opener's working folder; minimised has no meaning here.
void RunFile(const std::string& file, const std::string& parameters, const std::string& directory,
             bool quoteParameters, bool minimised);

// Starts the program file with parameters (one argument when quoteParameters, else split at
// blanks, double quotes grouping) in directory, and returns at once. A program that cannot
// be started raises "Failed to run file." (context "RunProgram").
void RunProgram(const std::string& program, const std::string& parameters, const std::string& directory,
                bool quoteParameters);

// The parameters text as separate arguments: blanks separate, double quotes group and are
// dropped.
std::vector<std::string> SplitParameters(const std::string& parameters);

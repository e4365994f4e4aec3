#pragma once
// The command line as the system gave it to the program, argument 0 first; each platform
// reads it its own way (Program.cpp of posix/ and win32/).

#include <string>
#include <vector>

const std::vector<std::string>& ProgramArguments();

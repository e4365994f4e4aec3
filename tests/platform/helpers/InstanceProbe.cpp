// A second program for the instance tests: "probe NAME" exits with 10 when another process
// holds the instance and 0 when it does not; "hold NAME" takes the instance, says "held" on
// standard output and keeps it until its standard input closes or it is killed; "paths"
// prints the program's file name, directory and arguments 1 to 3, one a line; "record FILE
// ARGUMENTS..." writes the arguments after FILE to FILE, one a line, whole once complete.
#include "platform/Program.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "paths") == 0) {
        std::printf("%s\n%s\n%s\n%s\n%s\n", GetProgramFileName().c_str(), GetProgramDirectory().c_str(),
                    GetProgramParameter(1).c_str(), GetProgramParameter(2).c_str(), GetProgramParameter(3).c_str());
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "record") == 0) {
        // The names as the program layer reads them, whole in any code page.
        const std::string file = GetProgramParameter(2);
        std::string text;
        for (int i = 3; i < argc; ++i)
            text += GetProgramParameter(i) + "\n";
        const auto path = [](const std::string& name) { return std::filesystem::path(std::u8string(name.begin(), name.end())); };
        {
            std::ofstream out(path(file + ".part"), std::ios::binary);
            out << text;
        }
        std::filesystem::rename(path(file + ".part"), path(file));
        return 0;
    }
    if (argc != 3)
        return 2;
    // The name as the program layer reads it, whole in any code page (argv is 8-bit on Windows).
    const bool running = IsProgramInstanceRunning(GetProgramParameter(2));
    if (std::strcmp(argv[1], "probe") == 0)
        return running ? 10 : 0;
    if (std::strcmp(argv[1], "hold") != 0)
        return 2;
    if (running)
        return 10;
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    ReleaseProgramInstance();
    return 0;
}

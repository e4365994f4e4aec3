#pragma once
// The directory beside which the game keeps its files: the options file, the games folder,
// and the starting name of the game list. It is the program's own directory; tests point it
// at a temporary folder before they build a game window, so that no test writes beside the
// test program.

#include <string>

// With a trailing delimiter.
std::string GetGameFilesDirectory();
// An empty text returns to the program's own directory.
void SetGameFilesDirectory(std::string directory);

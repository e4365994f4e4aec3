#pragma once
// The folders in which the game keeps its files, as GetGameFoldersFor decides them for the
// running program once per process. Tests point them all at a temporary folder with
// SetGameFilesDirectory before they build a game window, so that no test writes beside the
// test program or into a real home.

#include <string>

// The error log, the games folder, the starting name of the game list, and whatever else
// the game keeps for the player. With a trailing delimiter.
std::string GetGameFilesDirectory();
// The options file's folder. With a trailing delimiter.
std::string GetGameConfigDirectory();
// The best results' folder, which outlives the program's folder. With a trailing delimiter.
std::string GetGameResultsDirectory();
// The files the game only reads (the help file). With a trailing delimiter.
std::string GetGameSharedDirectory();
// The sample pictures that come with the game, in every kind of copy: the folder Pictures of
// the shared files (beside the program of a copy of its own and of `make run`, the installed
// share/mosavel/Pictures of an installed copy or the package). With a trailing delimiter.
std::string GetSamplePicturesDirectory();
// Points the files, the options file and the best results at directory; an empty text
// returns to the folders decided for the running program.
void SetGameFilesDirectory(std::string directory);

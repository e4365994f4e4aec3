#pragma once
// Where the game keeps its files. A copy of its own (the self-installer's installation, the
// build folder of `make run`) keeps them beside the program, when it may write there. An
// installed copy (`make install`, the package), or one in a folder it may not write, keeps
// them in the user's folders: the options file in $XDG_CONFIG_HOME/Mosavel, the error log,
// the games folder and the rest in $XDG_DATA_HOME/Mosavel. The rest of the game asks these
// folders and never knows which way was taken.
//
// The best results are the one exception: they live in the user's local data folder whatever
// the copy ($XDG_DATA_HOME/Mosavel, on Windows the local application data's Mosavel), as the
// uninstall of a self-installed copy deletes the program's folder and all beside it.

#include <string>

// Every folder ends with the delimiter.
struct TGameFolders {
    std::string Config;  // the options file
    std::string Data;    // the error log, the games folder, and what else the game keeps
    std::string Shared;  // what the game only reads: the help file, the read-me, the samples
    std::string Results;  // the best results; Data when the user's folder cannot be had
};

// The name of the folder of the game's own inside the user's folders, and inside the
// installed shared folder.
inline constexpr const char* GameFolderName = "Mosavel";
// The installed shared files lie in this folder relative to the program's folder.
inline constexpr const char* InstalledSharedFolder = "../share/mosavel/";
// The file whose presence marks the shared folder of an installed copy.
inline constexpr const char* SharedFolderMark = "Help.hlp";

// True when this process may make files in the existing folder (the file system mounted
// for writing, and the rights of the process's effective user).
bool IsWritableFolder(const std::string& directory);

// Decides for a program in programDirectory. The user's folders are made when missing
// (mode 0700, as the XDG rules ask); when no home folder is known the files stay beside the
// program, and a save there reports what fails.
TGameFolders GetGameFoldersFor(const std::string& programDirectory);

#pragma once
// The game's file type, so that a double click on a game file opens it in the installed game.
// Windows: below "Software\Classes" of the install scope's root key (UninstallRootKey: the
// machine's for an account that may install for all users, else the user's own), ".mvg"
// names the type "Mosavel.Game", which has its name, the program's first icon and the open
// command "<program>" "%1". Linux registers its type with the desktop's MIME database when
// the game is installed as a package; a copy of its own registers nothing.
//
// Both operations ignore their failures, as the uninstall entry does (contexts
// "SetGameFileType", "DeleteGameFileType").

#include <string>

void SetGameFileType(const std::string& program);
// Below both root keys: the type, and the extension where it still names the type.
void DeleteGameFileType();

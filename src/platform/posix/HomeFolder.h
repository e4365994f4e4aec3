#pragma once
// The user's home and the folders the XDG rules give below it. No trailing delimiter; empty
// when unknown.

#include <QStandardPaths>
#include <string>

// $HOME when it is an absolute path, else the account's home folder.
std::string GetHomeFolder();
// The folder Qt's standard paths name for the location (the XDG base variables, the
// user-dirs settings), when it is an absolute path; otherwise the home folder followed by
// belowHome (for example "/.local/share").
std::string GetUserFolder(QStandardPaths::StandardLocation location, const char* belowHome);

#pragma once
// The folder picker: a modal directory dialog owned by the given window (the active window
// when none is given), limited to directories of the file system.

#include <string>

class QWidget;

// Opens at the directory passed in when it is an existing folder, else at root, with caption
// as its title. On a confirmed choice the directory becomes the chosen folder's
// path without a trailing delimiter (the root folder keeps its own) and the result is true;
// on cancel the directory is empty and the result is false.
bool BrowseForDirectory(std::string& directory, const std::string& root, const std::string& caption,
                        QWidget* owner = nullptr);

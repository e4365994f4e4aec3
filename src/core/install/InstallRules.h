#pragma once
// The pure rules of the install and uninstall procedures: the uninstall command line, which
// folder names can name an installation, and which directories an uninstall must never delete.

#include <string>
#include <vector>

// The full path of the installed program in double quotes, a blank, and "/Uninstall". On POSIX
// a path may itself hold a double quote; it and the backslash are escaped inside the quotes,
// so that the line still names exactly the installed program.
std::string UninstallCommandLine(const std::string& programPath);

// Whether the last component of the distribution folder can name the installation directory
// and the program-menu folder: not empty (the installer ran from the root folder), not a bare
// drive (Windows), not "." or "..", no delimiter.
bool IsUsableFolderName(const std::string& folderName);

// Whether the directory is the folder or lies inside it: copying a folder there would copy
// the folder into itself, or each file onto itself.
bool IsSameOrInside(const std::string& directory, const std::string& folder);

// Whether deleting the directory would delete one of the given folders (the file-system root,
// the user's home folder) or a folder above one of them. Both sides are compared in their
// absolute form with symbolic links resolved, so another spelling of the same folder, or a
// link to it, counts as that folder. An empty directory counts as protected.
bool IsProtectedDirectory(const std::string& directory, const std::vector<std::string>& protectedFolders);

#pragma once
// The operating-system half of the path services: absolute forms, the same-file test and
// the user's special folders. The text rules (delimiters, parent, name, extension, wildcard
// match) are the core's, in core/path.

#include <cstdint>
#include <string>

// The long-name form: a path with a "~" goes through GetLongPathNameW on Windows (unchanged
// when that fails); Linux has no short names, so the path itself.
std::string GetLongPath(const std::string& path);
// The absolute form relative to the current directory, "." and ".." resolved by the text
// alone (links are not followed); an empty path gives an empty text. Windows: through
// GetFullPathNameW and GetLongPath, any length; a bare drive ("C:") stays the drive.
std::string GetFullPath(const std::string& path);
// GetFullPath, with a drive letter that is connected to a network share replaced by the
// share's UNC name (Windows; Linux has no drive letters).
std::string GetFullUNCPath(const std::string& path);
// True when both name the same file: false when either holds one of < > | " * ?, true when
// the absolute forms are equal (on Windows whatever the case of any letter, as its file
// systems see it; on Linux case matters) or when both exist and are one entry (the same
// inode, or volume and file index; links are not followed, hard links are two names).
bool IsSamePath(const std::string& path1, const std::string& path2);

// The folder identifiers the game asks for.
namespace SystemFolder {
inline constexpr int32_t Programs = 0x02;
inline constexpr int32_t DesktopDirectory = 0x10;
inline constexpr int32_t ProgramFiles = 0x26;
inline constexpr int32_t MyPictures = 0x27;
inline constexpr int32_t Windows = 0x24;  // the system's own folder; none on Linux
}  // namespace SystemFolder

// The folder for an identifier, created when missing, with a trailing delimiter; an empty
// text when it is unknown or cannot be made. Windows: the shell's known folders
// (SHGetKnownFolderPath with KF_FLAG_CREATE; SHGetFolderPathW for other identifiers); the
// program files folder is the user's own (FOLDERID_UserProgramFiles, else
// %LOCALAPPDATA%\Programs) for an account that may not install for all users. Linux: the user's pictures and desktop come from the XDG
// user-dirs settings (else ~/Pictures, ~/Desktop), the program menu is the launcher folder
// under $XDG_DATA_HOME (else ~/.local/share/applications), program files ~/.local/opt.
std::string GetSystemDirectoryPath(int32_t folder);
std::string GetPicturesPath();
std::string GetDesktopPath();
std::string GetProgramLinksPath();
std::string GetProgramFilesPath();

#pragma once
// The operating-system half of the path services: absolute forms, the same-file test and
// the user's special folders. The text rules (delimiters, parent, name, extension, wildcard
// match) are the core's, in core/path.

#include <cstdint>
#include <string>

// The long-name form; long and short names are one on this system, so the path itself.
std::string GetLongPath(const std::string& path);
// The absolute form relative to the current directory, "." and ".." resolved by the text
// alone (links are not followed); an empty path gives an empty text.
std::string GetFullPath(const std::string& path);
// GetFullPath; network shares have no drive letters to replace here.
std::string GetFullUNCPath(const std::string& path);
// True when both name the same file: false when either holds one of < > | " * ?, true when
// the absolute forms are equal (case matters, as it does to this file system) or when both
// exist and are one file (a file system that ignores case, for example).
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
// text when it is unknown or cannot be made. The user's pictures and desktop come from the
// XDG user-dirs settings (else ~/Pictures, ~/Desktop), the program menu is the launcher
// folder under $XDG_DATA_HOME (else ~/.local/share/applications), program files
// ~/.local/opt.
std::string GetSystemDirectoryPath(int32_t folder);
std::string GetPicturesPath();
std::string GetDesktopPath();
std::string GetProgramLinksPath();
std::string GetProgramFilesPath();

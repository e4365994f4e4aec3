#pragma once
// File and directory operations: existence, the read-only mark, rename with overwrite, and
// the recursive delete and copy of directory trees. Links are never followed into another
// directory: a link is removed as a link, never its target; Linux copies a link as a link,
// Windows (whose links need rights an installer has not) leaves links and junctions out of a
// copy. Windows paths of any length work (the extended "\?" form past the plain limit).

#include <cstdint>
#include <string>

// Attribute bits of a directory entry, as the listings use them: on Windows the file
// system's own. On Linux: hidden, the name starts with a dot; read-only, the owner may not
// write; system, neither file, directory nor link (a pipe, socket or device).
namespace FileAttribute {
inline constexpr uint32_t ReadOnly = 0x01;
inline constexpr uint32_t Hidden = 0x02;
inline constexpr uint32_t System = 0x04;
inline constexpr uint32_t VolumeLabel = 0x08;
inline constexpr uint32_t Directory = 0x10;
inline constexpr uint32_t Archive = 0x20;
inline constexpr uint32_t AnyFile = 0x3F;
}  // namespace FileAttribute

// An open file: a file descriptor of the C run-time (on Windows its system handle is asked).
using TFileHandle = int;
inline constexpr TFileHandle InvalidFileHandle = -1;

// True for an existing file, directory or link; false for an empty path.
bool PathExists(const std::string& path);
// Makes a read-only file or directory writable for its owner; links and failures are left
// alone.
void RemoveReadOnly(const std::string& path);
// With overwrite, deletes an existing target that is not the current path's own file.
void PrepareOverwrite(const std::string& currentPath, const std::string& targetPath, bool overwrite);
// Moves a file (also to another file system) or a directory (within its file system). Fails
// when the new path exists after PrepareOverwrite: raises "Failed to rename." with both
// paths (context "MyRenameFile").
bool MyRenameFile(const std::string& currentPath, const std::string& newPath, bool overwrite);
// Deletes the tree, skipping what cannot be deleted. Raises "Can not find directory." when
// the directory cannot be listed and "Failed to delete directory content." when a listing
// breaks off (context "DeleteDirectoryNoErrors"). A link given as the directory is removed
// itself. The directory must not be empty text.
void DeleteDirectoryNoErrors(const std::string& directory);
// The same, except that the folder of that name directly inside directory stays with all it
// holds when it holds anything (a link of that name is no such folder); an empty one goes.
void DeleteDirectoryNoErrors(const std::string& directory, const std::string& keptFolderName);
// Copies the tree without its hidden and system entries, replacing files of the same name;
// other files of the target stay. The error box "Failed to process directory." ends the
// copy of one directory whose target cannot be made or whose source cannot be listed.
void CopyDirectory(const std::string& source, const std::string& target);
// The size of an open file; 0 when it cannot be asked.
uint64_t GetHandleFileSize(TFileHandle handle);

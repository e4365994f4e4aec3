#pragma once
// What a path names on the file system, as the game asks it: nothing, a file it may open, a
// folder, or something else (a pipe, a device, a socket), which it never opens.

enum class TFileKind { Missing, File, Directory, Other };

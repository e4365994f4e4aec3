#pragma once
// One way to replace a file: a temporary file beside the target is filled, synced to the disk
// and renamed over the target, and the folder is synced, so that after success the new
// content is on the disk under the target's name, and after any failure (or a killed process)
// the target is as it was.
//
// The temporary name is short and fixed for a target (".<16 hex digits>.tmp", 21 bytes, from a
// hash of the target's name), so it fits beside any file name the file system takes, and the
// next replacement of the same file finds what a killed one left there. The file is locked
// (flock) while it is written; the lock tells a live writer from a leftover, which is removed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

struct TDurableReplace {
    enum class TStep { Done, Create, Write };
    TStep Step = TStep::Done;  // the step that failed
    int32_t Code = 0;          // its system code; 0 when done
};

struct TDurableTarget {
    std::string Path;
    bool FollowLink = false;  // a link's file is replaced (the link stays); else the link itself
    bool KeepMode = false;    // the replaced file's permissions, when it is a regular file
    std::optional<mode_t> Mode;  // exactly these permissions (else a new file's, as the umask says)
    bool Replace = true;      // false: only onto a free name (the temporary file is removed)
};

// Fill writes the whole content to the descriptor (open for writing, at offset 0) and returns
// the system code of its outcome.
TDurableReplace ReplaceDurably(const TDurableTarget& target, const std::function<int32_t(int file)>& fill);
// Writes all bytes, retrying short writes and interruptions; the system code.
int32_t WriteAll(int file, const char* data, size_t size);
// The short temporary name beside path (same folder).
std::string TemporaryNameBeside(const std::string& path);

#pragma once
// Writes a file whole or not at all, durably (posix/DurableReplace.h): the target is replaced
// even when it is a link (the link itself, never the file it points at).

#include <cstdint>
#include <string>
#include <sys/types.h>

// Returns the system code of the outcome (0 when written). The file gets the mode bits.
int32_t WriteFileAtomically(const std::string& path, const std::string& content, mode_t mode);

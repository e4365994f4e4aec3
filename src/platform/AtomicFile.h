#pragma once
// Writes a file whole or not at all: a temporary file beside the target is written, flushed
// to disk and then renamed over the target, which is replaced even when it is a link (the
// link itself, never the file it points at).

#include <cstdint>
#include <string>
#include <sys/types.h>

// Returns the system code of the outcome (0 when written). The file gets the mode bits.
int32_t WriteFileAtomically(const std::string& path, const std::string& content, mode_t mode);

#pragma once
// Copies one file's content, mode and modification time to a new file beside the target,
// then moves it into place: over an existing file or link when replace (the link itself is
// replaced, never the file it points at), only onto a free name otherwise. The source is
// read without following a link.

#include <cstdint>
#include <string>

// Returns the system code of the outcome.
int32_t CopyFileTo(const std::string& source, const std::string& target, bool replace);
// Makes target a link with the same content as the link source, replacing what was there
// unless that is a directory.
int32_t CopyLinkTo(const std::string& source, const std::string& target);

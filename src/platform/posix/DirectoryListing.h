#pragma once
// The entries of one directory, one at a time, with the search codes of the listings:
// 0 an entry is there, 18 (no more files) the normal end, any other code a failure. "." and
// ".." are never listed. Entries whose hidden, system, volume or directory bits are not in
// the asked attribute set are skipped. The directory itself is never reached through a
// link. Closed when destroyed.

#include <cstdint>
#include <string>
#include <vector>

struct TDirectoryEntry {
    std::string Name;
    uint32_t Attributes = 0;
    bool IsLink = false;
};

class TDirectoryListing {
public:
    // Lists directory; returns the first search code.
    int32_t Start(const std::string& directory, uint32_t attributes);
    // Moves to the next entry; returns its search code.
    int32_t Next();
    const TDirectoryEntry& Entry() const { return Entries[Position]; }

private:
    std::vector<TDirectoryEntry> Entries;
    size_t Position = 0;
    int32_t EndCode = 0;
    int32_t Code() const;
};

// The attributes of the entry at path, not following a link; false when it cannot be read.
bool GetEntryAttributes(const std::string& path, TDirectoryEntry& entry);

#pragma once
// The thumbnailer's own limits: the file manager runs it on whatever lies in a folder, so a
// hostile game file or picture must neither hang it nor exhaust the machine's memory.

#include <cstdint>

inline constexpr unsigned ThumbnailerSeconds = 10;
inline constexpr uint64_t ThumbnailerMemoryBytes = uint64_t{1536} << 20;

// CPU time and wall time (SIGALRM ends the process) of seconds, an address space of
// memoryBytes (not under AddressSanitizer, whose shadow memory needs far more), no core file.
// False when a limit could not be set.
bool ApplyThumbnailerLimits(unsigned seconds = ThumbnailerSeconds, uint64_t memoryBytes = ThumbnailerMemoryBytes);

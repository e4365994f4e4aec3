#pragma once
// The allocator's handling of large blocks.

#include <cstddef>

// Blocks of at least this many bytes get a mapping of their own, which goes back to the
// system whole when the block is freed. Where the allocator has no such setting, nothing.
// The setting is the process's; the first call makes it, later ones change nothing, and any
// thread may call.
void KeepLargeBlocksMapped(std::size_t bytes);

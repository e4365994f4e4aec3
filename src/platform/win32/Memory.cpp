#include "platform/Memory.h"

// The Windows heap maps large blocks on its own and has no threshold to set.
void KeepLargeBlocksMapped(std::size_t)
{
}

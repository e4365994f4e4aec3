#include "platform/Memory.h"

#include <climits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepLargeBlocksMapped(std::size_t bytes)
{
#if defined(__GLIBC__)
    // glibc serves large blocks from mmap only until the first is freed, then raises its
    // threshold to that size and serves the next from the heap, whose freed memory stays with
    // the process. A fixed threshold stops that.
    static const bool set = mallopt(M_MMAP_THRESHOLD, bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes)) == 1;
    (void)set;
#else
    (void)bytes;
#endif
}

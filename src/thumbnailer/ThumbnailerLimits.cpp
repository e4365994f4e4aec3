#include "thumbnailer/ThumbnailerLimits.h"

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define MOSAVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOSAVEL_ADDRESS_SANITIZER 1
#endif
#endif

namespace {
bool Limit(int resource, rlim_t value)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0)
        return false;
    // Never above what the parent allowed.
    const rlim_t capped = limit.rlim_max == RLIM_INFINITY ? value : std::min<rlim_t>(value, limit.rlim_max);
    limit.rlim_cur = capped;
    limit.rlim_max = capped;
    return setrlimit(resource, &limit) == 0;
}
}  // namespace

bool ApplyThumbnailerLimits(unsigned seconds, uint64_t memoryBytes)
{
    bool applied = Limit(RLIMIT_CORE, 0);
    // The CPU limit ends a busy process; the alarm also one that waits (a stalled mount).
    applied = Limit(RLIMIT_CPU, seconds) && applied;
    alarm(seconds);
#ifndef MOSAVEL_ADDRESS_SANITIZER
    applied = Limit(RLIMIT_AS, rlim_t(memoryBytes)) && applied;
#else
    (void)memoryBytes;
#endif
    return applied;
}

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
// `value`, and the hard limit `margin` above it; never above what the parent allowed.
bool Limit(int resource, rlim_t value, rlim_t margin = 0)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0)
        return false;
    const auto capped = [&](rlim_t wanted) {
        return limit.rlim_max == RLIM_INFINITY ? wanted : std::min<rlim_t>(wanted, limit.rlim_max);
    };
    limit.rlim_cur = capped(value);
    limit.rlim_max = capped(value + margin);
    return setrlimit(resource, &limit) == 0;
}
}  // namespace

bool ApplyThumbnailerLimits(unsigned seconds, uint64_t memoryBytes)
{
    bool applied = Limit(RLIMIT_CORE, 0);
    // The CPU limit ends a busy process; the alarm also one that waits (a stalled mount).
    // A second between the soft and the hard limit: the run ends by SIGXCPU at the soft one,
    // where a hard limit equal to it may be reached at the same tick and end it by SIGKILL.
    applied = Limit(RLIMIT_CPU, seconds, 1) && applied;
    alarm(seconds);
#ifndef MOSAVEL_ADDRESS_SANITIZER
    applied = Limit(RLIMIT_AS, rlim_t(memoryBytes)) && applied;
#else
    (void)memoryBytes;
#endif
    return applied;
}

/*
 * Counts play time as a sum of closed stretches plus one open stretch, with every time supplied by
 * the caller. Move takes the clock from waiting to running, Stop ends it, and Input and SetActive
 * settle the open stretch before they change what it depends on. Elapsed works out the same sum
 * without changing anything, so it can be asked at any moment.
 */
#include "core/results/PlayClock.h"

#include <algorithm>
#include <cstdio>

void TPlayClock::Reset()
{
    *this = TPlayClock{};
}

void TPlayClock::Resume(int64_t elapsed)
{
    // Reset makes the clock active, so the window's state is carried across it; otherwise a game
    // resumed in an inactive window would count from its next move.
    const bool active = Active;
    Reset();
    Active = active;
    Counted = std::max<int64_t>(elapsed, 0);
}

void TPlayClock::Settle(int64_t now)
{
    if (Phase != TPhase::Running || !Active)
        return;
    // Time after two minutes without input does not count.
    const int64_t end = std::min(now, LastInput + IdleLimit);
    // With a stretch from 0, the last input at 10000 and now at 200000, the end is 130000 and
    // 130000 is added. The idle 70000 is dropped because the next stretch starts at now.
    Counted += std::max<int64_t>(end - StretchStart, 0);
    StretchStart = now;
}

void TPlayClock::Move(int64_t now)
{
    if (Phase == TPhase::Stopped)
        return;
    if (Phase == TPhase::Waiting) {
        Phase = TPhase::Running;
        StretchStart = now;
        LastInput = now;
        return;
    }
    Input(now);
}

void TPlayClock::Input(int64_t now)
{
    Settle(now);
    LastInput = now;
}

void TPlayClock::SetActive(bool active, int64_t now)
{
    if (active == Active)
        return;
    // Settled while Active still has its old value: going inactive adds the open stretch, coming
    // back adds nothing for the time away.
    Settle(now);
    Active = active;
    // Coming back counts as input: the player is there again.
    StretchStart = now;
    LastInput = now;
}

void TPlayClock::Stop(int64_t now)
{
    Settle(now);
    if (Phase == TPhase::Running)
        Phase = TPhase::Stopped;
}

int64_t TPlayClock::Elapsed(int64_t now) const
{
    if (Phase != TPhase::Running || !Active)
        return Counted;
    const int64_t end = std::min(now, LastInput + IdleLimit);
    return Counted + std::max<int64_t>(end - StretchStart, 0);
}

std::string PlayTimeText(int64_t milliseconds)
{
    // Part seconds are cut off: 3599999 gives 59:59 and 3600000 gives 1:00:00.
    const int64_t seconds = std::max<int64_t>(milliseconds, 0) / 1000;
    char text[32];
    if (seconds < 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

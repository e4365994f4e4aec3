#pragma once
// The playing time of one game: counted from its first move after a shuffle, paused while the
// window is minimised or inactive and after two minutes without input (the time from the last
// input on counts no more), stopped when the puzzle is solved. Times are milliseconds on a
// monotonic clock that the caller passes in, so the rules are tested without waiting.

#include <cstdint>
#include <string>

class TPlayClock {
public:
    static constexpr int64_t IdleLimit = 120000;  // two minutes without input

    // A new shuffle: nothing counted, waiting for the first move.
    void Reset();
    // A game resumed with the time it had; it counts again from its next move.
    void Resume(int64_t elapsed);

    // A move counts as input and starts the clock of a game that has not started.
    void Move(int64_t now);
    // Any other input of the player (a key, a button, the pointer moving over the window).
    void Input(int64_t now);
    // The window became active (and not minimised), or stopped being so.
    void SetActive(bool active, int64_t now);
    // The puzzle is solved: the time stands from here.
    void Stop(int64_t now);

    int64_t Elapsed(int64_t now) const;
    bool Started() const { return Phase != TPhase::Waiting; }
    bool Running() const { return Phase == TPhase::Running && Active; }
    bool Stopped() const { return Phase == TPhase::Stopped; }

private:
    enum class TPhase { Waiting, Running, Stopped };
    // Closes the counting stretch at `now`, so that a new one may start there.
    void Settle(int64_t now);

    TPhase Phase = TPhase::Waiting;
    bool Active = true;
    int64_t Counted = 0;       // finished stretches
    int64_t StretchStart = 0;  // start of the open stretch while running and active
    int64_t LastInput = 0;
};

// "m:ss" under an hour, "h:mm:ss" from there; negative times read as 0:00.
std::string PlayTimeText(int64_t milliseconds);

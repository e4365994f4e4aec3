/*
 * Plays scripted games against the clock and checks the time it shows, then checks how times are
 * written as text. Play turns a step's event name into a call on the clock, and Elapsed is then
 * asked for that same moment, so a step fixes both the effect of its event and the time counted up
 * to it. Each game starts with a new clock.
 */
#include "core/results/PlayClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// One step of a game: an event at a moment (seconds), then the time the clock shows.
struct TStep {
    const char* event;  // "move", "input", "inactive", "active", "stop", "reset", "resume"
    double at;
    double expected;
    // Seconds already played, read only by "resume".
    double argument = 0;
};

int64_t Ms(double seconds)
{
    return int64_t(seconds * 1000);
}

void Play(TPlayClock& clock, const TStep& step)
{
    // A std::string, so that the comparisons below look at the letters and not at pointers. "look"
    // calls nothing and only lets time pass.
    const std::string event = step.event;
    const int64_t now = Ms(step.at);
    if (event == "move")
        clock.Move(now);
    else if (event == "input")
        clock.Input(now);
    else if (event == "inactive")
        clock.SetActive(false, now);
    else if (event == "active")
        clock.SetActive(true, now);
    else if (event == "stop")
        clock.Stop(now);
    else if (event == "reset")
        clock.Reset();
    else if (event == "resume")
        clock.Resume(Ms(step.argument));
    else if (event != "look")
        FAIL() << "unknown event " << event;
}

TEST(PlayClock, counts_playing_time_by_the_rules_of_a_game)
{
    // In the last game the window returns at 1000, and 100 seconds later the clock shows 200. The
    // return begins a new two-minute span; measured from the move at 0, the limit would have cut
    // the count short.
    const struct {
        const char* name;
        std::vector<TStep> steps;
    } games[] = {
        {"nothing counts before the first move", {{"look", 50, 0}, {"input", 60, 0}, {"move", 70, 0}, {"look", 80, 10}}},
        {"moves and input keep it running", {{"move", 0, 0}, {"input", 100, 100}, {"move", 200, 200}, {"look", 250, 250}}},
        {"two minutes without input count no more",
         {{"move", 0, 0}, {"look", 119, 119}, {"look", 300, 120}, {"input", 400, 120}, {"look", 410, 130}}},
        {"an inactive window pauses it",
         {{"move", 0, 0}, {"inactive", 30, 30}, {"look", 500, 30}, {"active", 600, 30}, {"look", 610, 40}}},
        {"input while inactive does not count",
         {{"move", 0, 0}, {"inactive", 10, 10}, {"input", 20, 10}, {"look", 90, 10}}},
        {"solved stops it for good", {{"move", 0, 0}, {"stop", 42, 42}, {"move", 50, 42}, {"look", 900, 42}}},
        {"a shuffle starts afresh", {{"move", 0, 0}, {"look", 20, 20}, {"reset", 20, 0}, {"look", 30, 0}, {"move", 40, 0}, {"look", 45, 5}}},
        {"a resumed game goes on from its time at its next move",
         {{"resume", 0, 90, 90}, {"look", 50, 90}, {"move", 60, 90}, {"look", 70, 100}}},
        {"idle while inactive: the return is input",
         {{"move", 0, 0}, {"inactive", 100, 100}, {"active", 1000, 100}, {"look", 1100, 200}}},
    };
    for (const auto& game : games) {
        SCOPED_TRACE(game.name);
        TPlayClock clock;
        for (const TStep& step : game.steps) {
            Play(clock, step);
            EXPECT_EQ(clock.Elapsed(Ms(step.at)), Ms(step.expected)) << step.event << " at " << step.at;
        }
    }
}

// Parts of a second are dropped and a negative time shows as zero. Hours appear from 3600000 ms
// on, and minutes are padded only behind them: 36061000 ms is 10 h, 1 min and 1 s.
TEST(PlayClock, time_texts)
{
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {{0, "0:00"}, {999, "0:00"}, {61000, "1:01"}, {3599000, "59:59"}, {3600000, "1:00:00"},
                 {36061000, "10:01:01"}, {-5, "0:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayTimeText(c.ms), c.text) << c.ms;
}
}  // namespace

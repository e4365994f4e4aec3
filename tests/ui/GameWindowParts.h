#pragma once
// The game window with its views and controllers, and what the window tests need beside it: a
// clock they set themselves, and a position put on the board from outside the rules.

#include "core/game/Game.h"
#include "ui/game/KeyboardPlay.h"
#include "ui/game/PlayTimeDisplay.h"
#include "ui/game/PointerPlay.h"
#include "ui/game/ResumeKeeper.h"
#include "ui/game/SolvedBanner.h"
#include "ui/game/SolvedMoment.h"
#include "ui/game/TMosavelForm.h"
#include "ui/results/BestResultsKeeper.h"
#include "ui/results/BestResultsWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdint>
#include <functional>

// A clock for the playing time that moves only when the test moves it.
class TTestClock {
public:
    TGame::TClockSource Source()
    {
        return [this] { return Now; };
    }
    // Time passes with the player at the window: input at least once a minute, so that all of
    // it counts.
    void Play(TGame& game, int64_t milliseconds)
    {
        while (milliseconds > 0) {
            const int64_t step = std::min<int64_t>(milliseconds, 60000);
            Now += step;
            milliseconds -= step;
            game.Input();
        }
    }
    int64_t Now = 1000000;
};

// The board as `edit` leaves a copy of it, put on show as a position of its own.
inline void EditBoard(TMosavelForm& form, const std::function<void(TPieceMap&)>& edit)
{
    TPieceMap board = form.Game.Board();
    board.SetView(nullptr);
    edit(board);
    form.Game.SetPosition(board.Map, board.Counters());
}

// Runs the event loop until the window has no load running in the background (30 s at most).
inline bool WaitForLoads(TMosavelForm& form)
{
    QDeadlineTimer deadline(30000);
    while (form.LoadingPicture() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    return !form.LoadingPicture();
}

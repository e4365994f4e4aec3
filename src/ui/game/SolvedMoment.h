#pragma once
// The solved moment: when a move leaves no piece out of place, the board shows the whole
// picture, without its grid, under the banner with the game's result (TSolvedBanner), once the
// move has shown all it shows. A new game, a shuffle or an undo of the solving move hides it.

#include "core/game/Game.h"

#include <QObject>

class TBestResultsKeeper;
class TMosavelForm;
class TSolvedBanner;

class TSolvedMoment : public QObject, private IGameObserver {
public:
    TSolvedMoment(TMosavelForm& form, const TBestResultsKeeper& results);
    ~TSolvedMoment() override;

    TSolvedBanner* Banner = nullptr;

private:
    void GameChanged(const TGame& game, const TGameChange& change) override;
    void GameSolved(const TGame& game, const TSolvedGame& solved) override;
    void Show();

    TMosavelForm& Form;
    const TBestResultsKeeper& Results;
    bool Recorded = false;  // the solving move was recorded: its banner says whether it is a best
};

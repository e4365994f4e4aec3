#pragma once
// The player's best results as the game window keeps them: read at their first need, a solved
// game recorded once (the model tells it once), saved at once, and shown in the "Best results"
// window. A damaged file is told once and set aside, and the results start anew.

#include "core/game/Game.h"
#include "core/results/BestResults.h"

#include <QSize>

#include <memory>
#include <optional>

class TBestResultsWindow;
class TMosavelForm;

class TBestResultsKeeper : private IGameObserver {
public:
    explicit TBestResultsKeeper(TMosavelForm& form);
    ~TBestResultsKeeper() override;

    TBestResults& Results();
    // Whether the last game recorded was the first or a new best for its picture and board.
    bool LastWasNewBest() const { return LastNewBest; }
    // The "Best results" window, made at its first opening.
    void ShowWindow();
    TBestResultsWindow* Window = nullptr;
    // The size the player gave the window (invalid: none), kept between runs.
    QSize WindowSize() const;
    void SetWindowSize(QSize size);

private:
    void GameChanged(const TGame&, const TGameChange&) override {}
    void GameSolved(const TGame& game, const TSolvedGame& solved) override;
    void WarnSetAside(const std::string& aside);

    TMosavelForm& Form;
    std::unique_ptr<TBestResults> BestResults;
    bool LastNewBest = false;
    QSize KeptWindowSize;  // until the window is made
};

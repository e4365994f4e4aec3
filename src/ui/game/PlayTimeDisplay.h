#pragma once
// The clock's display: the playing time of the game on show in the control panel, once a
// second while the clock runs. It also tells the model of the player's input and of the
// window becoming active or not, which the clock counts by (core/results/PlayClock.h).

#include "core/game/Game.h"

#include <QObject>

class QLabel;
class QTimer;
class TMosavelForm;

class TPlayTimeDisplay : public QObject, private IGameObserver {
public:
    explicit TPlayTimeDisplay(TMosavelForm& form);
    ~TPlayTimeDisplay() override;

    QLabel* PlayTimeLabel = nullptr;
    // Shows the time now.
    void ShowPlayTime();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GameChanged(const TGame& game, const TGameChange& change) override;

    TMosavelForm& Form;
    QTimer* Timer = nullptr;
};

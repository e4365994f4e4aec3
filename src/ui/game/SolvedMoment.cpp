/*
 * Watches the game and decides when the banner appears, moves and goes. A solving change clears
 * Recorded and queues Show, GameSolved sets Recorded in between, and Show then reads the result
 * from the game.
 */
#include "ui/game/SolvedMoment.h"

#include "ui/game/SolvedBanner.h"
#include "ui/game/TMosavelForm.h"
#include "ui/results/BestResultsKeeper.h"

#include <QGroupBox>
#include <QMetaObject>
#include <QPushButton>

TSolvedMoment::TSolvedMoment(TMosavelForm& form, const TBestResultsKeeper& results)
    : QObject(&form)
    , Form(form)
    , Results(results)
{
    Banner = new TSolvedBanner(Form.PuzzlePictureGroupBox);
    connect(Banner->NewShuffleButton, &QPushButton::clicked, &Form, [this] { Form.RandomizeMenuClick(); });
    connect(Banner->BestResultsButton, &QPushButton::clicked, &Form, [this] { Form.BestResultsMenuClick(); });
    Form.Game.AddObserver(this);
}

// The window deletes this object in its own destructor, while its Game member still exists to be
// unsubscribed from.
TSolvedMoment::~TSolvedMoment()
{
    Form.Game.RemoveObserver(this);
}

void TSolvedMoment::GameChanged(const TGame& game, const TGameChange& change)
{
    const bool solvedNow = game.Phase() == TGamePhase::Solved;
    // A change that also carries the Game flag, such as one that brings in an already solved game,
    // is not a landing and goes on to the hiding below.
    if (change.Has(TGameChange::Phase) && solvedNow && change.Has(TGameChange::Cells) &&
        !change.Has(TGameChange::Game)) {
        // The last piece landed (a move, or its redo). Shown once the move has shown all it does.
        Recorded = false;
        // Queued, so it runs from the event loop after the present call chain has ended, and is
        // dropped if this object is destroyed first.
        QMetaObject::invokeMethod(this, [this] { Show(); }, Qt::QueuedConnection);
        return;
    }
    if (!solvedNow || change.Has(TGameChange::Game) || change.Has(TGameChange::Board)) {
        Banner->hide();
        return;
    }
    if (change.Has(TGameChange::Pictures) && Banner->isVisible()) {
        // A solved board fitted anew stays as the solved moment showed it.
        Form.ShowWholePicture();
        Banner->FollowArea(Form.PuzzlePictureImage->geometry());
    }
}

void TSolvedMoment::GameSolved(const TGame&, const TSolvedGame&)
{
    Recorded = true;
}

void TSolvedMoment::Show()
{
    const TGame& game = Form.Game;
    // The state may have changed while the call was queued, for instance by an undo.
    if (!Form.ImagesVisible() || game.Phase() != TGamePhase::Solved)
        return;
    Form.ShowWholePicture();
    TGameResult result;
    result.Milliseconds = game.PlayedMilliseconds();
    result.Moves = game.Board().MovesCount;
    result.WrongMoves = game.Board().WrongMoves;
    result.Undos = game.UndoCount();
    // Without GameSolved for this move, LastWasNewBest() could speak of an earlier game, so
    // Recorded is tested first.
    Banner->ShowResult(result, Recorded && Results.LastWasNewBest(), Form.PuzzlePictureImage->geometry());
}

// The playing time of the game on show and the solved moment: the clock follows the moves, the
// player's input and whether the window is active; the control panel shows the time, and the
// last piece landing shows the whole picture, without its grid, under the banner.
#include "ui/game/TMosavelForm.h"

#include "ui/game/SolvedBanner.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <chrono>

namespace {
bool IsPlayerInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::DragMove:
        return true;
    default:
        return false;
    }
}
}  // namespace

int64_t TMosavelForm::ClockNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TMosavelForm::SetUpPlayTime()
{
    PlayTimeLabel = new QLabel(MainPanel);
    PlayTimeLabel->setObjectName("PlayTimeLabel");
    PlayTimeLabel->setGeometry(230, 90, 80, 15);
    PlayTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlayTimeLabel->setAccessibleDescription("Playing time");
    PlayTimeTimer = new QTimer(this);
    PlayTimeTimer->setInterval(1000);
    connect(PlayTimeTimer, &QTimer::timeout, this, [this] { ShowPlayTime(); });

    SolvedBanner = new TSolvedBanner(PuzzlePictureGroupBox);
    connect(SolvedBanner->NewShuffleButton, &QPushButton::clicked, this, [this] { RandomizeMenuClick(); });
}

void TMosavelForm::ShowPlayTime()
{
    if (!PlayClock.Started() && Board.MovesCount == 0 && PlayClock.Elapsed(ClockNow()) == 0) {
        PlayTimeLabel->clear();
        PlayTimeTimer->stop();
        return;
    }
    PlayTimeLabel->setText("Time " + QString::fromStdString(PlayTimeText(PlayClock.Elapsed(ClockNow()))));
    if (PlayClock.Running())
        PlayTimeTimer->start();
    else
        PlayTimeTimer->stop();
}

bool TMosavelForm::PlayTimeEvent(QObject* watched, QEvent* event)
{
    if (watched == this && (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)) {
        PlayClock.SetActive(isActiveWindow() && !isMinimized(), ClockNow());
        ShowPlayTime();
    } else if (IsPlayerInput(event->type()) && watched->isWidgetType() &&
               static_cast<QWidget*>(watched)->window() == this) {
        PlayClock.Input(ClockNow());
        if (PlayClock.Running() && !PlayTimeTimer->isActive())
            ShowPlayTime();
    }
    return false;
}

void TMosavelForm::FollowMoves(int32_t remaining)
{
    const bool moved = Board.MovesCount == LastShownMoves + 1;
    LastShownMoves = Board.MovesCount;
    if (!moved) {
        // A shuffle or another game: the time starts afresh with the next move.
        PlayClock.Reset();
        SolvedBanner->hide();
        ShowPlayTime();
        return;
    }
    PlayClock.Move(ClockNow());
    if (remaining == 0) {
        PlayClock.Stop(ClockNow());
        // Once the move has counted all it counts.
        QMetaObject::invokeMethod(this, [this] { ShowSolvedMoment(); }, Qt::QueuedConnection);
    }
    ShowPlayTime();
}

void TMosavelForm::ShowSolvedMoment()
{
    if (!ImagesVisible() || Board.GetRemainingCount() != 0)
        return;
    // The whole picture, without its grid.
    const TRect whole{0, 0, PuzzlePictureImage->width(), PuzzlePictureImage->height()};
    PuzzlePictureImage->CopyRect(whole, *BackupPictureImage, whole);
    CarryingPiece = false;
    CellCursor->hide();
    TGameResult result;
    result.Milliseconds = PlayClock.Elapsed(ClockNow());
    result.Moves = Board.MovesCount;
    result.WrongMoves = Board.WrongMoves;
    result.Undos = UndoCount();
    SolvedBanner->ShowResult(result, PuzzlePictureImage->geometry());
}

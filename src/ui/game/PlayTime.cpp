// The playing time of the game on show and the solved moment: the clock follows the moves, the
// player's input and whether the window is active; the control panel shows the time, and the
// last piece landing shows the whole picture, without its grid, under the banner.
#include "ui/game/TMosavelForm.h"

#include "core/error/Dialogs.h"
#include "core/error/Protocol.h"
#include "core/results/BestResults.h"
#include "core/time/DateTime.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/SolvedBanner.h"
#include "ui/results/BestResultsWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QMenu>

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>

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
    connect(SolvedBanner->BestResultsButton, &QPushButton::clicked, this, [this] { BestResultsMenuClick(); });

    // Last in "&Work", after the history's items, so that the designed items keep their places.
    WorkMenu->addSeparator()->setObjectName("Break4WorkMenu");
    BestResultsAction = WorkMenu->addAction("Best results");
    BestResultsAction->setObjectName("BestResultsAction");
    BestResultsAction->setShortcut(Qt::Key_B);
    BestResultsAction->setShortcutContext(Qt::WindowShortcut);
    connect(BestResultsAction, &QAction::triggered, this, [this] { BestResultsMenuClick(); });
}

int32_t TMosavelForm::PlayedMillisecondsToSave() const
{
    return int32_t(std::min<int64_t>(PlayClock.Elapsed(ClockNow()), INT32_MAX));
}

void TMosavelForm::ShowPlayTime()
{
    if (!PlayClock.Started() && PlayClock.Elapsed(ClockNow()) == 0) {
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
    // remaining < 0: the counters were cleared. A count shown right after one more move is a
    // move; 0 moves is a new shuffle or game; a loaded game leaves its time to resume; anything
    // else (an undo, a redo) goes on with the clock as it is.
    if (!SolvedBanner)
        return;  // the window is still being built
    const bool loaded = PlayTimeToResume >= 0;
    const bool moved = !loaded && remaining >= 0 && Board.MovesCount == LastShownMoves + 1;
    LastShownMoves = remaining >= 0 ? Board.MovesCount : 0;
    if (remaining != 0)
        SolvedBanner->hide();
    if (loaded || remaining < 0 || Board.MovesCount == 0) {
        if (loaded && Board.MovesCount > 0)
            PlayClock.Resume(PlayTimeToResume);
        else
            PlayClock.Reset();
        PlayTimeToResume = -1;
    } else if (moved) {
        PlayClock.Move(ClockNow());
        if (remaining == 0) {
            PlayClock.Stop(ClockNow());
            // Once the move has counted all it counts.
            QMetaObject::invokeMethod(this, [this] { ShowSolvedMoment(); }, Qt::QueuedConnection);
        }
    } else if (PlayClock.Stopped() && remaining > 0) {
        PlayClock.Resume(PlayClock.Elapsed(ClockNow()));  // the solving move undone: play on
    } else {
        PlayClock.Input(ClockNow());
    }
    ShowPlayTime();
}

void TMosavelForm::ShowWholePicture()
{
    // The whole picture, without its grid.
    const TRect whole{0, 0, PuzzlePictureImage->width(), PuzzlePictureImage->height()};
    PuzzlePictureImage->CopyRect(whole, *BackupPictureImage, whole);
}

void TMosavelForm::ShowSolvedMoment()
{
    if (!ImagesVisible() || Board.GetRemainingCount() != 0)
        return;
    ShowWholePicture();
    CarryingPiece = false;
    CellCursor->hide();
    TGameResult result;
    result.Milliseconds = PlayClock.Elapsed(ClockNow());
    result.Moves = Board.MovesCount;
    result.WrongMoves = Board.WrongMoves;
    result.Undos = UndoCount();
    const bool newBest = RecordSolvedGame(result.Milliseconds);
    SolvedBanner->ShowResult(result, newBest, PuzzlePictureImage->geometry());
}

TBestResults& TMosavelForm::GetBestResults()
{
    if (!BestResults) {
        // Earlier versions kept the file with the game's other files: moved over from there.
        BestResults = std::make_unique<TBestResults>(GetGameResultsDirectory() + BestResultsFileName,
                                                     GetGameFilesDirectory() + BestResultsFileName);
        // Read once; a damaged file is said once, and it is kept beside the new one.
        if (const std::optional<std::string> aside = BestResults->Load())
            WarningDialog(aside->empty() ? "The best results file is damaged and cannot be set aside; the best "
                                           "results start anew."
                                         : "The best results file was damaged. It was set aside as \"" + *aside +
                                               "\", and the best results start anew.");
    }
    return *BestResults;
}

bool TMosavelForm::RecordSolvedGame(int64_t milliseconds)
{
    bool newBest = false;
    ReportAtTop("TMosavelForm::RecordSolvedGame", "Failed to save file.", [&] {
        // The picture is known by its content, so that a renamed or moved picture keeps its records.
        QFile file(QString::fromStdString(PictureTitle));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
            return;  // the picture went away since its load: nothing to keep the record by
        TResultKey key;
        key.PictureHash = hash.result().toHex().toStdString();
        key.Columns = Board.ResultedColumns;
        key.Rows = Board.ResultedRows;
        key.Flipping = AllowFlipCheckBox->isChecked();
        TResult result;
        result.Milliseconds = milliseconds;
        result.Moves = Board.MovesCount;
        result.WrongMoves = Board.WrongMoves;
        result.Undos = UndoCount();
        result.Date = GetCurrentDateTime();
        TBestResults& results = GetBestResults();
        newBest = results.Record(key, PictureTitle, result);
        results.Save();
        if (BestResultsWindow && BestResultsWindow->isVisible())
            BestResultsWindow->ShowResults(results);
    });
    return newBest;
}

void TMosavelForm::BestResultsMenuClick()
{
    if (!BestResultsWindow)
        BestResultsWindow = new TBestResultsWindow(this);
    BestResultsWindow->ShowResults(GetBestResults());
    BestResultsWindow->show();
    BestResultsWindow->raise();
    BestResultsWindow->activateWindow();
}

#pragma once
// The resume file: the game in progress, kept in the game's files folder in the game file's
// format with its history and what the window showed around it (the caption, the mark on
// show, the box "Allow flipping pieces"), so that a crash, a kill, a power cut or a logout
// loses at most the last change and less than a second of the clock. It follows the model:
// written soon after every change (at most every ResumeDelayMs, not while a button is held)
// and while the clock counts (every ClockWriteMs of counted time) by a worker thread
// (TResumeWriter), and at close before the window goes; read at start. What is worth
// resuming is the model's rule (TGame::IsWorthResuming); otherwise the file is removed.

#include "core/error/Err.h"
#include "core/game/Game.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QTimer;
class TMosavelForm;
class TResumeWriter;

class TResumeKeeper : public QObject, private IGameObserver {
public:
    explicit TResumeKeeper(TMosavelForm& form);
    // The last write asked for is made first.
    ~TResumeKeeper() override;

    // Whether the game in progress is kept for the next start: from the options, once the
    // window is prepared (BeforeRun); a window that never was keeps nothing.
    bool Enabled = false;

    static std::string FilePath();
    // The game of the resume file put on show, at start. A file that cannot be read or whose
    // picture cannot be shown is reported and kept aside under another name, never deleted.
    // The file is read at once; its picture is checked and decoded once the window has
    // painted (at once for a window that paints later than its event loop's first turn).
    void ResumeGame();
    // The resumed game's picture waits for the window's first paint.
    bool WaitingForFirstPaint() const { return bool(StartAfterPaint); }
    // A write soon (ResumeDelayMs); several changes in a row are written once.
    void Schedule();
    // The write of the game as it is now: asked for and made before this returns (at close,
    // before a question).
    void WriteNow();
    // The write asked for; returns at once.
    void WriteInBackground();
    // Returns once every write asked for is made.
    void WaitForWrites();

private:
    void GameChanged(const TGame& game, const TGameChange& change) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void StartWaitingLoad();
    void WriteWhenIdle();
    void FollowClock();
    bool AskWrite();  // false: resuming is off
    void WriteFailed(const TErr& failure);
    void ShowFailure();

    TMosavelForm& Form;
    QTimer* Timer = nullptr;
    QTimer* ClockTimer = nullptr;
    int Postponed = 0;
    int64_t WrittenClock = 0;  // the playing time of the last write asked for
    // The cell whose mark the window shows: drawn by a mark's change, gone with the next
    // repaint of its cell's frames (as the window draws them).
    std::optional<TCellPos> ShownMark;
    // The resumed game is being decoded: the file is its only copy until it is on show.
    bool Resuming = false;
    std::optional<TErr> UnshownFailure;  // waiting for the error dialog on show to close
    bool FailureShown = false;
    std::unique_ptr<TResumeWriter> Writer;  // made at the first write
    bool Painted = false;  // the window's first paint is done
    std::function<void()> StartAfterPaint;
};

#pragma once
// The game window as the player gets it on a full-HD screen, for the benchmarks that measure
// it in their own process: built and prepared as the program's entry point does, shown and
// painted, with a 30 x 30 grid chosen and flipping allowed. Message boxes and error reports
// are written to standard error and answered at once (Cancel unless told otherwise), so that
// nothing can wait for a press.
//
// Everything the benchmarks do to the game goes through this class: it is the one place that
// knows the window's members.

#include "core/board/MapCell.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <utility>

namespace benchmark {
class State;
}
class QWidget;
class QWindow;
class TMosavelForm;

// Where the window shows the moves and wrong moves counters, for a reference that shows its
// own in the same places.
struct TCounterPlaces {
    QRect Panel;  // in the window
    QPoint Moves, WrongMoves;  // in the panel
    QFont Font;
};

class TBenchGameWindow {
public:
    TBenchGameWindow();
    ~TBenchGameWindow();
    TBenchGameWindow(const TBenchGameWindow&) = delete;
    TBenchGameWindow& operator=(const TBenchGameWindow&) = delete;

    // Hands the posted events (old images to free, layout) to their objects and paints the
    // window as the event loop would.
    void Settle();

    // LoadPicture of `file` as a new game (no save question), settled; false when it raised,
    // with `state` (when given) marked failed by the error's description.
    bool LoadAsNewGame(benchmark::State* state, const QString& file);
    // The same file through the game's command, on the window's thread (no save question).
    void LoadGameFromPicture(const std::string& file);
    // The Load picture command's way: the decode in the background; LoadingPicture is true
    // until the window has the new pictures.
    void LoadGameFromPictureInBackground(const std::string& file);
    bool LoadingPicture() const;
    // The picture's board shown, and not hidden by a failed load.
    bool ShowsPicture() const;

    // The other ways a picture arrives, each decoding in the background as the player's
    // command does (LoadingPicture is true until the game is shown): Reload current picture
    // (Ctrl+F5), a file handed over by a second start, a picture file dropped on the board (its
    // address as the drop's data), a saved game loaded (the Load game command's
    // way), the resume file read as at start, and the undo of a picture change.
    void ReloadCurrentPicture();
    void OpenHandedFile(const std::string& file);
    void DropFile(const QString& file);
    void LoadGameInBackground(const std::string& file);
    void ResumeGame();
    void Undo();
    // No save question before the next load.
    void MarkSaved();

    // The Randomize command.
    void Randomize();
    // A piece dragged from one cell and dropped on another of the board, as the board's drop
    // handler takes it: the swap, the pieces and frames drawn, the counters shown.
    void Drop(QPoint from, QPoint to);
    // Two cells whose pieces belong to neither of them, so that swapping them and back keeps
    // both out of place and every such move a wrong one; (-1, -1) twice when there are none.
    std::pair<QPoint, QPoint> CellsToSwap() const;

    // The window's own platform window, which takes the pointer's events; whether a drag of
    // a piece runs.
    QWindow* WindowHandle() const;
    bool Dragging() const;

    // The board as shown: its grid, its control (replaced by every load and re-fit), the
    // picture the control holds in device pixels and its scale, the control's place in the
    // window, the size of a piece, the piece each cell holds, and the backup picture (the
    // board's picture in order).
    int Columns() const;
    int Rows() const;
    QWidget* BoardControl() const;
    const QImage& BoardPicture() const;
    double DeviceScale() const;
    QPoint BoardPosition() const;
    QSize PieceSize() const;
    TMapCell Cell(int column, int row) const;
    const QImage& BackupPicture() const;
    TCounterPlaces CounterPlaces() const;

    // The window's place and size, a new size, and the re-fit of the pictures that a resize
    // asks for once the size has stopped changing.
    QRect Geometry() const;
    void Resize(QSize size);
    bool RefitPending() const;
    void RefitPicture();

    // The undo history's length.
    size_t HistoryLength() const;

    // The resume file: asked for and handed to its writer's thread; every write asked for
    // waited for; one whole write made on this thread.
    void WriteResumeInBackground();
    void WaitForResumeWrites();
    void WriteResume();
    // Where the window keeps the resume file.
    std::string ResumeFilePath() const;

    // The game saved to a file (the overwrite question answered as set below); false when the
    // game is still modified afterwards. A game file loaded into the window's game list.
    bool SaveGameTo(const std::string& file);
    bool LoadGameFile(const std::string& file);

    // The answer to every question from now on (MessageBoxResult::Ok or Cancel).
    static void AnswerQuestionsWith(int result);

private:
    // The game's files (the resume file above all) go to a folder of the window's own: beside
    // the benchmark programs they would be found by the game that the start-up row starts.
    QTemporaryDir Files;
    std::unique_ptr<TMosavelForm> Window;
};

// Sets the offscreen full-HD platform for the QApplication about to be built. At a `scale`
// above 1 the screen has that many times the pixels and Qt scales by it (QT_SCALE_FACTOR), so
// that the window is laid out as on full HD and drawn at `scale` device pixels per pixel.
void UseFullScreenPlatform(int scale = 1);

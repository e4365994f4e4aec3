#pragma once
// The game window as the player gets it on a full-HD screen, for the benchmarks that measure
// it in their own process: built and prepared as the program's entry point does, shown and
// painted, with a 30 x 30 grid chosen and flipping allowed. Message boxes and error reports
// are written to standard error and answered at once (Cancel unless told otherwise), so that
// nothing can wait for a press.

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace benchmark {
class State;
}
class TMosavelForm;

class TBenchGameWindow {
public:
    TBenchGameWindow();
    ~TBenchGameWindow();
    TBenchGameWindow(const TBenchGameWindow&) = delete;
    TBenchGameWindow& operator=(const TBenchGameWindow&) = delete;

    TMosavelForm& Form() { return *Window; }

    // Hands the posted events (old images to free, layout) to their objects and paints the
    // window as the event loop would.
    void Settle();

    // LoadPicture of `file` as a new game (no save question), settled; false when it raised,
    // with `state` (when given) marked failed by the error's description.
    bool LoadAsNewGame(benchmark::State* state, const QString& file);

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

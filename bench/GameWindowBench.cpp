// The game window at work on a full-HD screen, offscreen, with a 30 x 30 grid chosen:
//   PictureLoad/Game/<picture>    LoadPicture from the file name to the board, its backup and
//                                 the original picture drawn and the window painted
//   PictureLoad/Decode/<picture>  the same file's SHA-256 (the game keeps a picture's identity)
//                                 and its decode by QImageReader at the board's size, the plain
//                                 Qt way one after the other (support/BenchPictures.h)
//   PictureLoad/Freeze/<picture>  the Load picture command's way, in the background: the
//                                 longest the window's thread is kept from its events, from
//                                 the start of the load to the painted board (the load on the
//                                 window's thread, PictureLoad/Game, keeps it that long whole)
//   LoadFreeze/<way>/Jpeg24MP    the same for each other way a picture arrives, each in the
//                                 background: Reload current picture (Ctrl+F5), a file handed
//                                 over by a second start, a file dropped on the board, a saved
//                                 game loaded, the resume file read at start, a re-fit after a
//                                 resize, and the undo of a picture change; from the step that
//                                 starts the load to the game painted
//   Drag/Move                     one drag of a piece with the pointer's events through the
//                                 event loop (press, 50 moves, each painted, release), against
//                                 the same drag on the reference board, whose piece's picture
//                                 follows the pointer the plain Qt way (support/BoardRows.h)
//   Board/Randomize               the Randomize command with flipping allowed (shuffle,
//                                 DrawAllPieces, DrawGrids, counters) and the event loop's
//                                 paint, against the reference board (support/ReferenceBoard.h)
//                                 copying the same pieces one by one and painted the same way
//   Board/Move                    one drop through the board's drop handler (two pieces and
//                                 four frames repainted, the counters updated) and the event
//                                 loop's paint, against the reference's copy of the same two
//                                 pieces with its two counter QLabels given their new texts,
//                                 painted: the plain Qt way of what a move shows
//   Board/Resize                  the window resized with a 24 MP photograph on the board, to
//                                 the re-fitted, painted board (at most one decode, in the
//                                 background while the event loop turns), against
//                                 the picture loads' reference at the board's new size
// The board rows (support/BoardRows.h) time the two in turn in one loop, each on its own
// (counters OursSeconds and ReferenceSeconds), so that each step is set against one made in
// the same state of the machine; the one that goes first changes every iteration.
#include "platform/FileReplacement.h"
#include "support/BenchPictures.h"
#include "support/BoardRows.h"
#include "support/GameWindow.h"
#include "support/ReferenceBoard.h"

#include "ui/picture/PictureFile.h"

#include <QApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace {
std::optional<TBenchGameWindow> Window;
std::map<TBenchPicture, QSize> BoardSizes;

void LoadIntoBoard(benchmark::State& state, TBenchPicture picture)
{
    const QString file = BenchPicturePath(picture);
    for (auto _ : state)
        if (!Window->LoadAsNewGame(&state, file))
            break;
}

// The longest the window's thread is busy in one go from `begin` (which starts a load in the
// background) to the game painted: `begin` itself, each turn of the event loop while the
// load runs, and the last paint. An empty text when it ran, else what went wrong.
std::string LongestStep(const std::function<void()>& begin, double& longest)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now();
    begin();
    longest = std::chrono::duration<double>(Clock::now() - start).count();
    if (!Window->LoadingPicture())
        return "no load ran in the background";
    while (Window->LoadingPicture()) {
        start = Clock::now();
        QCoreApplication::processEvents();
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
    }
    start = Clock::now();
    Window->Settle();
    longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
    return Window->ShowsPicture() ? std::string() : "the load showed no picture";
}

void LongestStepOfBackgroundLoad(benchmark::State& state, TBenchPicture picture)
{
    const std::string file = BenchPicturePath(picture).toStdString();
    for (auto _ : state) {
        double longest = 0;
        if (const std::string failure = LongestStep([&] { Window->LoadGameFromPictureInBackground(file); }, longest);
            !failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        state.SetIterationTime(longest);
    }
}

// The window at another size with its pictures fitted to it, the re-fit waited for.
void Refit(QSize size)
{
    TBenchGameWindow& game = *Window;
    game.Resize(size);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!game.RefitPending() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents();
    if (game.RefitPending())
        game.RefitPicture();
    while (game.LoadingPicture())
        QCoreApplication::processEvents();
    game.Settle();
}

// The other ways, each with its set-up (untimed) before every load.
enum class TLoadWay { Reload, HandOff, Drop, GameLoad, Resume, Refit, Undo };

void LongestStepOfLoadWay(benchmark::State& state, TLoadWay way)
{
    const QString picture = BenchPicturePath(TBenchPicture::Jpeg24);
    const std::string file = picture.toStdString();
    TBenchGameWindow& game = *Window;
    QTemporaryDir folder;
    const std::string saved = folder.filePath("game.mvg").toStdString();
    const QSize designed = game.Geometry().size();
    // A game of the photograph, shuffled: the saved game and the resume file hold it.
    if (!game.LoadAsNewGame(&state, picture))
        return;
    game.Randomize();
    game.Settle();
    if (way == TLoadWay::GameLoad && !game.SaveGameTo(saved)) {
        state.SkipWithError("the game could not be saved");
        return;
    }
    if (way == TLoadWay::Resume)
        game.WriteResume();
    bool smaller = true;
    for (auto _ : state) {
        std::function<void()> begin;
        switch (way) {
        case TLoadWay::Reload: begin = [&] { game.ReloadCurrentPicture(); }; break;
        case TLoadWay::HandOff: begin = [&] { game.OpenHandedFile(file); }; break;
        case TLoadWay::Drop: begin = [&] { game.DropFile(picture); }; break;
        case TLoadWay::GameLoad: begin = [&] { game.LoadGameInBackground(saved); }; break;
        case TLoadWay::Resume: begin = [&] { game.ResumeGame(); }; break;
        case TLoadWay::Refit: {
            state.PauseTiming();
            // The resize starts the wait for the size to stay; the re-fit is the load.
            game.Resize(smaller ? designed * 3 / 4 : designed);
            smaller = !smaller;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!game.RefitPending() && std::chrono::steady_clock::now() < deadline)
                QCoreApplication::processEvents();
            state.ResumeTiming();
            begin = [&] { game.RefitPicture(); };
            break;
        }
        case TLoadWay::Undo:
            state.PauseTiming();
            // The photograph's game, then another picture's, then a resize: the undo brings the
            // first back, its pictures decoded anew for the new size (kept ones that fit
            // would be shown as they are).
            game.LoadAsNewGame(&state, picture);
            game.LoadAsNewGame(&state, BenchPicturePath(TBenchPicture::Board6x5));
            Refit(smaller ? designed * 3 / 4 : designed);
            smaller = !smaller;
            state.ResumeTiming();
            begin = [&] { game.Undo(); };
            break;
        }
        double longest = 0;
        if (const std::string failure = LongestStep(begin, longest); !failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        state.SetIterationTime(longest);
    }
    if (game.Geometry().size() != designed)
        Refit(designed);
}

void DecodeAtBoardSize(benchmark::State& state, TBenchPicture picture)
{
    const QString file = BenchPicturePath(picture);
    for (auto _ : state) {
        const QImage image = DecodeAndIdentify(file, BoardSizes.at(picture));
        if (image.isNull()) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

void Randomize(benchmark::State& state)
{
    RandomizeRow(state, *Window);
}

void Move(benchmark::State& state)
{
    MoveRow(state, *Window);
}

void Drag(benchmark::State& state)
{
    DragRow(state, *Window);
}

// One resize of the window with the picture on the board, from the resize to the re-fitted
// board painted by the event loop. The game re-fits once the size has stopped changing (RefitDelay); that wait
// is not the game's work, so the step calls RefitPicture as soon as the resize has started the
// wait, instead of waiting it out. The reference (every decode of the game takes the picture's
// identity: DecodeAndIdentify) decodes the same picture at the board's new
// size. Both are timed in turn, the one first changing every iteration; the sizes alternate
// between the designed one and three quarters of it.
void Resize(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const QString file = BenchPicturePath(TBenchPicture::Jpeg24);
    if (!Window->LoadAsNewGame(&state, file))
        return;
    TBenchGameWindow& game = *Window;
    game.Randomize();
    game.Settle();
    const QSize designed = game.Geometry().size();
    const QSize sizes[] = {designed * 3 / 4, designed};
    std::map<int, QSize> boardAt;  // the board's device size after a resize to sizes[i]
    std::string failure;
    int mostDecodes = 0;

    const auto resizeAndRefit = [&](const QSize& size) {
        const int decodesBefore = TPictureFile::DecodesRun();
        const QSize boardBefore = game.BoardPicture().size();
        const Clock::time_point start = Clock::now();
        game.Resize(size);
        // The client area follows through the event loop; its resize starts the wait.
        const Clock::time_point deadline = start + std::chrono::seconds(5);
        while (!game.RefitPending() && Clock::now() < deadline)
            QCoreApplication::processEvents();
        if (!game.RefitPending()) {
            failure = "the resize asked for no re-fit";
            return 0.0;
        }
        game.RefitPicture();
        // The decode runs in the background; the window's thread turns its event loop meanwhile.
        while (game.LoadingPicture() && Clock::now() < deadline)
            QCoreApplication::processEvents();
        // The re-fit shows the pictures in new controls: the paint to see is the new board's.
        TPaintCounter painted(game.BoardControl());
        PaintAsEventLoop();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (game.LoadingPicture())
            failure = "the re-fit did not end in time";
        else if (painted.Paints == 0)
            failure = "the re-fitted board was not painted by the event loop";
        const int decodes = TPictureFile::DecodesRun() - decodesBefore;
        mostDecodes = std::max(mostDecodes, decodes);
        if (decodes > 1)
            failure = "the resize ran " + std::to_string(decodes) + " decodes";
        else if (failure.empty() && game.BoardPicture().size() == boardBefore)
            failure = "the board was not fitted anew";
        return seconds;
    };
    const auto decodeAt = [&](const QSize& size) {
        const Clock::time_point start = Clock::now();
        const QImage image = DecodeAndIdentify(file, size);
        if (image.isNull())
            failure = "decode failed";
        benchmark::DoNotOptimize(image.constBits());
        return std::chrono::duration<double>(Clock::now() - start).count();
    };

    // Once to each size first, untimed: the board's size there is the reference's target.
    for (int i = 0; i < 2; ++i) {
        resizeAndRefit(sizes[i]);
        boardAt[i] = game.BoardPicture().size();
    }
    double oursSeconds = 0, referenceSeconds = 0;
    int next = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        if (!failure.empty())
            break;
        if (oursFirst) {
            oursSeconds += resizeAndRefit(sizes[next]);
            referenceSeconds += decodeAt(boardAt[next]);
        } else {
            referenceSeconds += decodeAt(boardAt[next]);
            oursSeconds += resizeAndRefit(sizes[next]);
        }
        if (failure.empty() && game.BoardPicture().size() != boardAt[next])
            failure = "the board took another size than the first time";
        oursFirst = !oursFirst;
        next = 1 - next;
    }
    // The other rows expect the designed size.
    if (game.Geometry().size() != designed)
        resizeAndRefit(designed);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    state.counters["OursSeconds"] = benchmark::Counter(oursSeconds, benchmark::Counter::kAvgIterations);
    state.counters["ReferenceSeconds"] = benchmark::Counter(referenceSeconds, benchmark::Counter::kAvgIterations);
    state.counters["MostDecodes"] = mostDecodes;
    state.counters["SmallBoardWidth"] = boardAt[0].width();
    state.counters["LargeBoardWidth"] = boardAt[1].width();
}

constexpr TBenchPicture Photos[] = {TBenchPicture::Jpeg24, TBenchPicture::Jpeg96, TBenchPicture::Png24,
                                    TBenchPicture::Webp24};
}  // namespace

int main(int argc, char** argv)
{
    InstallPlatformFileReplacement();
    benchmark::Initialize(&argc, argv);
    UseFullScreenPlatform();
    QApplication application(argc, argv);
    Window.emplace();

    for (TBenchPicture photo : Photos) {
        // One load first: the board's size is the decode's target, and the file is cached.
        if (!Window->LoadAsNewGame(nullptr, BenchPicturePath(photo)))
            return 1;
        BoardSizes[photo] = Window->BoardPicture().size();
        const std::string name = BenchPictureName(photo);
        benchmark::RegisterBenchmark(("PictureLoad/Game/" + name).c_str(), LoadIntoBoard, photo)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("PictureLoad/Decode/" + name).c_str(), DecodeAtBoardSize, photo)
            ->Unit(benchmark::kMillisecond);
        // The manual time is the longest step, far less than a load takes: a fixed count.
        benchmark::RegisterBenchmark(("PictureLoad/Freeze/" + name).c_str(), LongestStepOfBackgroundLoad, photo)
            ->UseManualTime()
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
    }
    for (auto [way, name] : {std::pair{TLoadWay::Reload, "Reload"}, std::pair{TLoadWay::HandOff, "HandOff"},
                             std::pair{TLoadWay::Drop, "Drop"}, std::pair{TLoadWay::GameLoad, "GameLoad"},
                             std::pair{TLoadWay::Resume, "Resume"}, std::pair{TLoadWay::Refit, "Refit"},
                             std::pair{TLoadWay::Undo, "Undo"}})
        benchmark::RegisterBenchmark((std::string("LoadFreeze/") + name + "/Jpeg24MP").c_str(), LongestStepOfLoadWay,
                                     way)
            ->UseManualTime()
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Board/Randomize", Randomize)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Drag/Move", Drag)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Board/Move", Move)->Unit(benchmark::kMicrosecond);
    // Each step is a decode: more of them than the default time holds, for a steadier ratio.
    benchmark::RegisterBenchmark("Board/Resize", Resize)->MinTime(2)->Unit(benchmark::kMillisecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window.reset();
    return BoardRowsExitStatus();
}

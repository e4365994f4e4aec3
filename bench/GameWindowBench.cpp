// The game window at work on a full-HD screen, offscreen, with a 30 x 30 grid chosen:
//   PictureLoad/Game/<picture>    LoadPicture from the file name to the board, its backup and
//                                 the original picture drawn and the window painted
//   PictureLoad/Decode/<picture>  the same file decoded by QImageReader at the board's size
//   PictureLoad/Freeze/<picture>  the Load picture command's way, in the background: the
//                                 longest the window's thread is kept from its events, from
//                                 the start of the load to the painted board (the load on the
//                                 window's thread, PictureLoad/Game, keeps it that long whole)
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
//                                 the re-fitted, painted board (at most one decode), against
//                                 the photograph decoded at the board's new size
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
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

void LongestStepOfBackgroundLoad(benchmark::State& state, TBenchPicture picture)
{
    using Clock = std::chrono::steady_clock;
    const std::string file = BenchPicturePath(picture).toStdString();
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        Window->LoadGameFromPictureInBackground(file);
        double longest = std::chrono::duration<double>(Clock::now() - start).count();
        while (Window->LoadingPicture()) {
            start = Clock::now();
            QCoreApplication::processEvents();
            longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        }
        start = Clock::now();
        Window->Settle();
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        state.SetIterationTime(longest);
    }
}

void DecodeAtBoardSize(benchmark::State& state, TBenchPicture picture)
{
    const QString file = BenchPicturePath(picture);
    for (auto _ : state) {
        QImageReader reader(file);
        reader.setScaledSize(BoardSizes.at(picture));
        const QImage image = reader.read();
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

// One resize of the window with the picture on the board, from the resize to the re-fitted
// board painted by the event loop. The game re-fits once the size has stopped changing (RefitDelay); that wait
// is not the game's work, so the step calls RefitPicture as soon as the resize has started the
// wait, instead of waiting it out. The reference decodes the same picture at the board's new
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
        // The re-fit shows the pictures in new controls: the paint to see is the new board's.
        TPaintCounter painted(game.BoardControl());
        PaintAsEventLoop();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (painted.Paints == 0)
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
        QImageReader reader(file);
        reader.setScaledSize(size);
        const QImage image = reader.read();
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
    benchmark::RegisterBenchmark("Board/Randomize", Randomize)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Board/Move", Move)->Unit(benchmark::kMicrosecond);
    // Each step is a decode: more of them than the default time holds, for a steadier ratio.
    benchmark::RegisterBenchmark("Board/Resize", Resize)->MinTime(2)->Unit(benchmark::kMillisecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window.reset();
    return BoardRowsExitStatus();
}

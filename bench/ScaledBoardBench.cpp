// The board rows of the game window at QT_SCALE_FACTOR=2, on a screen of twice the full-HD
// pixels each way, so that the window is laid out as on full HD and its board is held and
// drawn at two device pixels per pixel:
//   ScaledBoard/Randomize  as Board/Randomize, against the reference board holding and painting
//                          the picture at the same device pixels
//   ScaledBoard/Move       as Board/Move, likewise
//   ScaledDrag/Move        as Drag/Move, likewise
// Each row fails when the reference would hold a picture of another device size than the
// game's board, or paint at another ratio (support/BoardRows.h).
#include "platform/FileReplacement.h"
#include "support/BoardRows.h"
#include "support/GameWindow.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <optional>

namespace {
constexpr int Scale = 2;
std::optional<TBenchGameWindow> Window;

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
}  // namespace

int main(int argc, char** argv)
{
    InstallPlatformFileReplacement();
    benchmark::Initialize(&argc, argv);
    UseFullScreenPlatform(Scale);
    QApplication application(argc, argv);
    Window.emplace();
    benchmark::RegisterBenchmark("ScaledBoard/Randomize", Randomize)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ScaledBoard/Move", Move)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ScaledDrag/Move", Drag)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window.reset();
    return BoardRowsExitStatus();
}

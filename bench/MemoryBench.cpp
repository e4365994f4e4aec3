// Peak memory (the child's peak resident set, VmHWM) of the game loading the 96-megapixel JPEG
// into a 30 x 30 board, against the least Qt Widgets program that shows one window, both
// offscreen on the same full-HD screen. The counter MaxRssMB is the largest peak of the
// iterations.
#include "support/BenchEnvironment.h"
#include "support/BenchPictures.h"
#include "support/ChildProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {
void PeakMemory(benchmark::State& state, const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment)
{
    long largest = 0;
    for (auto _ : state) {
        try {
            const TChildRun run = RunUntilLine(BenchProgramFolder() + program, arguments, environment);
            largest = std::max(largest, run.PeakKilobytes);
            state.SetIterationTime(run.SecondsToLine);
        } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
            return;
        }
    }
    state.counters["MaxRssMB"] = double(largest) / 1024.0;
}
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::string picture = BenchPicturePath(TBenchPicture::Jpeg96).toStdString();
    const std::vector<std::string> screen{"QT_QPA_PLATFORM=" + FullScreenPlatform()};
    benchmark::RegisterBenchmark("Memory/Game/Jpeg96MP", PeakMemory, std::string("PictureLoadProbe"),
                                 std::vector<std::string>{picture}, screen)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Memory/EmptyWindow", PeakMemory, std::string("EmptyWindow"),
                                 std::vector<std::string>{}, FirstPaintEnvironment())
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

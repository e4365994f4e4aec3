// Peak memory (the child's peak resident set, VmHWM) of the game loading a photo into a 30 x 30
// board: the 96-megapixel JPEG, the 24-megapixel PNG and WebP once each, and the 96-megapixel
// JPEG ten times in a row (what a replaced picture leaves behind adds up there); against an
// empty main window of the game's size, all offscreen on the same full-HD screen. The counter
// MaxRssMB is the peak of the run; the report pairs the repetitions.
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
    const std::vector<std::string> screen{"QT_QPA_PLATFORM=" + FullScreenPlatform()};
    const auto add = [&](const std::string& name, const std::string& program,
                         const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
        benchmark::RegisterBenchmark(name.c_str(), PeakMemory, program, arguments, environment)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    };
    const auto path = [](TBenchPicture picture) { return BenchPicturePath(picture).toStdString(); };
    add("Memory/Game/Jpeg96MP", "PictureLoadProbe", {path(TBenchPicture::Jpeg96)}, screen);
    add("Memory/Game/Png24MP", "PictureLoadProbe", {path(TBenchPicture::Png24)}, screen);
    add("Memory/Game/Webp24MP", "PictureLoadProbe", {path(TBenchPicture::Webp24)}, screen);
    add("Memory/Game/Jpeg96MPTenLoads", "PictureLoadProbe", {path(TBenchPicture::Jpeg96), "10"}, screen);
    // The first-paint probe ends the window once it is painted.
    add("Memory/GameSizeWindow", "GameSizeWindow", {}, FirstPaintEnvironment());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The game file of a shuffled 30 x 30 game, made by the game itself:
//   GameFile/LoadAgainstQSettings  the game files' list loading it, with ReadGame as its
//                             OnLoad, and QSettings (IniFormat) loading the same file and
//                             making the same reads with the same conversions and limits, in
//                             turn in one loop, each timed on its own (counters OursSeconds
//                             and ReferenceSeconds)
//   GameFile/SaveAgainstWrite SaveGameTo over the existing file (the overwrite question
//                             answered OK: WriteGame, the whole file written beside and
//                             renamed over the old one) and the same bytes written over a file
//                             with one write call, in turn: the file system's state drifts,
//                             and this pairs every save with a write made in the same state
//   GameFile/SaveAgainstSyncedWrite  the same with the write synced to the disk before the
//                             close: a save is durable, so this is its fair reference
#include "platform/FileReplacement.h"
#include "support/BenchEnvironment.h"
#include "support/BenchPictures.h"
#include "support/GameWindow.h"
#include "support/SettingsReads.h"

#include "core/error/UserDialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {
std::optional<TBenchGameWindow> Window;
std::string GamePath;
QByteArray GameBytes;

// QSettings keeps parsed files in a cache of the process and parses only a changed file
// again; a new time stamp makes every round load the file, as the list does.
void TouchGameFile(const QString& path, int64_t round)
{
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(-int(round % 100000)), QFileDevice::FileModificationTime);
}

// The game's reads made with QSettings; gives the number of cells read.
int32_t ReadWithQSettings(const QString& path, int64_t& sum)
{
    QSettings settings(path, QSettings::IniFormat);
    int32_t columnsCount = SettingsInt(settings, "MosavelGame/ColumnsCount", 5, 30, 7);
    int32_t rowsCount = SettingsInt(settings, "MosavelGame/RowsCount", 5, 30, 7);
    sum += SettingsBool(settings, "MosavelGame/LightGrid", false);
    const QString title = settings.value("MosavelGame/PictureTitle").toString();
    sum += title.size() <= 259 ? title.size() : 0;
    const int32_t columns = SettingsInt(settings, "MosavelGame/ResultedColumns", 1, 30, columnsCount);
    const int32_t rows = SettingsInt(settings, "MosavelGame/ResultedRows", 1, 30, rowsCount);
    sum += SettingsInt(settings, "MosavelGame/MovesCount", 0, INT32_MAX, 0);
    sum += SettingsInt(settings, "MosavelGame/WrongMoves", 0, INT32_MAX, 0);
    for (int32_t n = 0; n < columns * rows; ++n) {
        const QString number = QString::number(n);
        sum += SettingsInt(settings, "Map/C" + number, 0, columns - 1, n % columns);
        sum += SettingsInt(settings, "Map/R" + number, 0, rows - 1, n / columns);
        sum += SettingsBool(settings, "Map/FH" + number, false);
        sum += SettingsBool(settings, "Map/FV" + number, false);
    }
    return columns * rows;
}

void LoadAgainstQSettings(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const QString path = QString::fromStdString(GamePath);
    int64_t sum = 0;
    double ours = 0, reference = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        // Each reader meets the file just touched, and each goes first every other round.
        const auto timed = [&](auto&& read) {
            TouchGameFile(path, state.iterations() * 2 + (oursFirst ? 0 : 1));
            const Clock::time_point start = Clock::now();
            read();
            return std::chrono::duration<double>(Clock::now() - start).count();
        };
        bool loaded = false;
        int32_t cells = 0;
        const auto load = [&] { loaded = Window->LoadGameFile(GamePath); };
        const auto settings = [&] { cells = ReadWithQSettings(path, sum); };
        if (oursFirst) {
            ours += timed(load);
            reference += timed(settings);
        } else {
            reference += timed(settings);
            ours += timed(load);
        }
        oursFirst = !oursFirst;
        if (!loaded || cells != Window->Columns() * Window->Rows()) {
            state.SkipWithError("load failed");
            break;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["OursSeconds"] = benchmark::Counter(ours, benchmark::Counter::kAvgIterations);
    state.counters["ReferenceSeconds"] = benchmark::Counter(reference, benchmark::Counter::kAvgIterations);
}

bool WriteOnce(const std::string& path, bool synced = false)
{
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    const bool written = write(file, GameBytes.constData(), size_t(GameBytes.size())) == GameBytes.size() &&
                         (!synced || fsync(file) == 0);
    return close(file) == 0 && written;
}

void SaveAgainstWrite(benchmark::State& state, bool synced)
{
    using Clock = std::chrono::steady_clock;
    const std::string copy = GamePath + ".copy";
    TBenchGameWindow::AnswerQuestionsWith(MessageBoxResult::Ok);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const bool saved = Window->SaveGameTo(GamePath);
        const Clock::time_point savedAt = Clock::now();
        const bool written = WriteOnce(copy, synced);
        const Clock::time_point end = Clock::now();
        if (!saved || !written) {
            state.SkipWithError("save or write failed");
            break;
        }
        ours += std::chrono::duration<double>(savedAt - start).count();
        reference += std::chrono::duration<double>(end - savedAt).count();
    }
    TBenchGameWindow::AnswerQuestionsWith(MessageBoxResult::Cancel);
    state.counters["OursSeconds"] = benchmark::Counter(ours, benchmark::Counter::kAvgIterations);
    state.counters["ReferenceSeconds"] = benchmark::Counter(reference, benchmark::Counter::kAvgIterations);
}
}  // namespace

// The writes wait for the disk: they run until enough time has passed, not processor time.
int main(int argc, char** argv)
{
    InstallPlatformFileReplacement();
    benchmark::Initialize(&argc, argv);
    UseFullScreenPlatform();
    QApplication application(argc, argv);
    Window.emplace();

    // A shuffled game of 30 x 30 cells, saved by the game.
    Window->LoadGameFromPicture(BenchPicturePath(TBenchPicture::Board6x5).toStdString());
    Window->Randomize();
    if (Window->Columns() != 30 || Window->Rows() != 30)
        return 1;
    GamePath = BenchInputFolder() + "Game30x30.mvg";
    QFile::remove(QString::fromStdString(GamePath));
    if (!Window->SaveGameTo(GamePath))
        return 1;
    QFile saved(QString::fromStdString(GamePath));
    if (!saved.open(QIODevice::ReadOnly))
        return 1;
    GameBytes = saved.readAll();

    benchmark::RegisterBenchmark("GameFile/LoadAgainstQSettings", LoadAgainstQSettings)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("GameFile/SaveAgainstWrite", SaveAgainstWrite, false)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("GameFile/SaveAgainstSyncedWrite", SaveAgainstWrite, true)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window.reset();
    return 0;
}

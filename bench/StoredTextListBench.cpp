// Loading a 30 x 30 game file and reading it key by key, as reading a game does: the stored
// text list against QSettings (IniFormat) and against a plain linear first-match scan of the
// same sections and lines. Prints the ratios; the list should take at most a fifth of the
// QSettings time.

#include "platform/FileReplacement.h"
#include "support/SettingsReads.h"

#include "core/store/BoolText.h"
#include "core/store/StoreFile.h"
#include "core/store/StoreText.h"
#include "core/store/StoredTextList.h"
#include "core/text/CaseFold.h"
#include "core/text/IntegerText.h"

#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The largest grid the readers accept, since both counts are read with the range 5 to 30. With 40
// here, the linear scan would refuse the count, keep its default of 7 and read 49 cells instead of
// the whole map.
constexpr int Columns = 30;
constexpr int Rows = 30;
constexpr int Cells = Columns * Rows;
// The QSettings reads spell these section names out in their own key strings, such as "Map/C0", so
// a rename has to be made there too.
const char* const Game = "MosavelGame";
const char* const Map = "Map";

// The process id keeps two runs at the same time out of each other's file. The folder belongs to
// this one file, and main removes it whole at the end.
fs::path GameFilePath()
{
    static const fs::path path = fs::temp_directory_path() / ("mosavel-bench-" + std::to_string(getpid())) / "Game.mvg";
    return path;
}

// What a game reads; the sums keep the compiler from dropping the reads.
struct TGameValues {
    // The defaults of 7 differ from the 30 in the file, so a size that was not taken from the file
    // shows in the "cells" counter, which is 900 for a full read.
    int32_t ColumnsCount = 7, RowsCount = 7, ResultedColumns = 0, ResultedRows = 0, MovesCount = 0,
            WrongMoves = 0;
    bool LightGrid = false;
    std::string PictureTitle;
    // Each cell adds column * 31 + row, so column 2, row 3 adds 65. The map holds every piece
    // once, so a full read gives 417600 whatever the shuffle.
    int64_t PieceSum = 0;
    int32_t Flips = 0;
};

// The game file as the game writes it: the settings, then four keys per cell of a shuffled map.
struct TGameWriter {
    // Runs as the OnSave handler of the list in MakeGameFile. The three readers ask for exactly
    // these keys, so a key added or renamed here has to change in each of them, and a new one also
    // in the count of reads that main prints.
    void WriteGame(TStoredTextList& list)
    {
        list.WriteInt(Game, "ColumnsCount", Columns);
        list.WriteInt(Game, "RowsCount", Rows);
        list.WriteBool(Game, "LightGrid", false);
        list.WriteText(Game, "PictureTitle", "/home/player/Pictures/Mountain lake at dawn.jpg");
        list.WriteInt(Game, "ResultedColumns", Columns);
        list.WriteInt(Game, "ResultedRows", Rows);
        list.WriteInt(Game, "MovesCount", 312);
        list.WriteInt(Game, "WrongMoves", 57);
        list.EraseSection(Map);
        std::vector<int> pieces(Cells);
        std::iota(pieces.begin(), pieces.end(), 0);
        // The fixed seed gives every run of one build the same shuffle and flips, so times are
        // taken over the same contents. The flips draw from this generator after the shuffle, so
        // an extra draw in between changes them all.
        std::mt19937 random(1);
        std::shuffle(pieces.begin(), pieces.end(), random);
        for (int n = 0; n < Cells; ++n) {
            const std::string number = std::to_string(n);
            // A piece number is split into its place in the solved picture: piece 65 goes out as
            // column 65 % 30 = 5 and row 65 / 30 = 2.
            list.WriteInt(Map, "C" + number, pieces[n] % Columns);
            list.WriteInt(Map, "R" + number, pieces[n] / Columns);
            list.WriteBool(Map, "FH" + number, random() % 2 == 0);
            list.WriteBool(Map, "FV" + number, random() % 2 == 0);
        }
    }
};

// Has to run before the benchmarks, which all read this one file. A failed save ends the process,
// as there would be nothing to measure.
void MakeGameFile()
{
    fs::create_directories(GameFilePath().parent_path());
    TGameWriter writer;
    TStoredTextList list(GameFilePath().string());
    list.OnSave = TStoredTextListEvent(&writer, &TGameWriter::WriteGame);
    if (!list.Save(GameFilePath().string(), false)) {
        std::fprintf(stderr, "could not write %s\n", GameFilePath().c_str());
        std::exit(1);
    }
}

// ---- the stored text list

struct TListReader {
    TGameValues values;
    // Called back from Load through OnLoad, so the key reads fall inside the timed load. It fills
    // a fresh local first and copies it out at the end, so PieceSum and Flips start at zero each
    // round instead of growing over the rounds.
    void ReadGame(TStoredTextList& list)
    {
        TGameValues v;
        list.ReadInt(Game, "ColumnsCount", 5, 30, v.ColumnsCount);
        list.ReadInt(Game, "RowsCount", 5, 30, v.RowsCount);
        list.ReadBool(Game, "LightGrid", v.LightGrid);
        list.ReadText(Game, "PictureTitle", 259, v.PictureTitle, true);
        // Set from the grid size before the read, the same fallback that the other two readers
        // pass as their last argument.
        v.ResultedColumns = v.ColumnsCount;
        list.ReadInt(Game, "ResultedColumns", 1, 30, v.ResultedColumns);
        v.ResultedRows = v.RowsCount;
        list.ReadInt(Game, "ResultedRows", 1, 30, v.ResultedRows);
        list.ReadInt(Game, "MovesCount", 0, INT32_MAX, v.MovesCount);
        list.ReadInt(Game, "WrongMoves", 0, INT32_MAX, v.WrongMoves);
        for (int n = 0; n < v.ResultedColumns * v.ResultedRows; ++n) {
            const std::string number = std::to_string(n);
            // Preset to the cell's own place, as if the map were not shuffled. The divisor is the
            // resulted column count, which the range starting at 1 keeps from being zero.
            int32_t column = n % v.ResultedColumns, row = n / v.ResultedColumns;
            bool flipHoriz = false, flipVert = false;
            list.ReadInt(Map, "C" + number, 0, v.ResultedColumns - 1, column);
            list.ReadInt(Map, "R" + number, 0, v.ResultedRows - 1, row);
            list.ReadBool(Map, "FH" + number, flipHoriz);
            list.ReadBool(Map, "FV" + number, flipVert);
            v.PieceSum += column * 31 + row;
            v.Flips += flipHoriz + flipVert;
        }
        values = v;
    }
};

// The list is built anew in every round, so the time covers reading the file, parsing it and all
// typed reads. The reader lives outside the loop because its values are used after the last round.
void BM_StoredTextList(benchmark::State& state)
{
    TListReader reader;
    for (auto _ : state) {
        TStoredTextList list(GameFilePath().string());
        list.OnLoad = TStoredTextListEvent(&reader, &TListReader::ReadGame);
        if (!list.Load())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(reader.values.PieceSum);
    }
    state.counters["cells"] = reader.values.ResultedColumns * reader.values.ResultedRows;
}

// ---- QSettings doing the same reads

void BM_QSettings(benchmark::State& state)
{
    const QString path = QString::fromStdString(GameFilePath().string());
    TGameValues result;
    for (auto _ : state) {
        // QSettings keeps parsed files in a process-wide cache and reparses only a changed
        // file; a new time stamp makes every round read the file as the list does.
        state.PauseTiming();
        {
            // The inner block closes the file before the clock resumes. It is opened for reading
            // and writing because setFileTime needs an open file and WriteOnly alone would empty
            // it.
            QFile file(path);
            file.open(QIODevice::ReadWrite);
            file.setFileTime(QDateTime::currentDateTime().addSecs(-static_cast<int>(state.iterations())),
                             QFileDevice::FileModificationTime);
        }
        state.ResumeTiming();

        // Built inside the timed part, to match the list, which also opens and parses its file in
        // each round.
        QSettings settings(path, QSettings::IniFormat);
        TGameValues v;
        v.ColumnsCount = SettingsInt(settings, "MosavelGame/ColumnsCount", 5, 30, v.ColumnsCount);
        v.RowsCount = SettingsInt(settings, "MosavelGame/RowsCount", 5, 30, v.RowsCount);
        v.LightGrid = SettingsBool(settings, "MosavelGame/LightGrid", v.LightGrid);
        const QString title = settings.value("MosavelGame/PictureTitle").toString();
        // This length is in UTF-16 units, while the linear scan compares bytes. The title written
        // is plain ASCII, so both see the same number.
        if (title.size() <= 259)
            v.PictureTitle = title.toStdString();
        v.ResultedColumns = SettingsInt(settings, "MosavelGame/ResultedColumns", 1, 30, v.ColumnsCount);
        v.ResultedRows = SettingsInt(settings, "MosavelGame/ResultedRows", 1, 30, v.RowsCount);
        v.MovesCount = SettingsInt(settings, "MosavelGame/MovesCount", 0, INT32_MAX, 0);
        v.WrongMoves = SettingsInt(settings, "MosavelGame/WrongMoves", 0, INT32_MAX, 0);
        for (int n = 0; n < v.ResultedColumns * v.ResultedRows; ++n) {
            const QString number = QString::number(n);
            const int32_t column = SettingsInt(settings, "Map/C" + number, 0, v.ResultedColumns - 1, n % v.ResultedColumns);
            const int32_t row = SettingsInt(settings, "Map/R" + number, 0, v.ResultedRows - 1, n / v.ResultedColumns);
            const bool flipHoriz = SettingsBool(settings, "Map/FH" + number, false);
            const bool flipVert = SettingsBool(settings, "Map/FV" + number, false);
            v.PieceSum += column * 31 + row;
            v.Flips += flipHoriz + flipVert;
        }
        result = v;
        benchmark::DoNotOptimize(result.PieceSum);
    }
    state.counters["cells"] = result.ResultedColumns * result.ResultedRows;
}

// ---- a plain linear first-match scan of sections, then of the lines of one section

class TLinearStore {
public:
    explicit TLinearStore(std::string_view bytes) : Sections_(ReadStoreText(bytes)) {}

    // Takes the first section that matches and, in it, the first line whose name matches. There is
    // no index: reading each of the map's 3600 keys once tests about 3600 * 3601 / 2, or 6.5
    // million, lines, which is the cost the list is set against.
    std::string ReadString(std::string_view section, std::string_view name, std::string_view defaultValue) const
    {
        for (const auto& s : Sections_) {
            if (!SameLocaleText(s.Name, section))
                continue;
            for (const auto& line : s.Lines) {
                const auto lineName = LineName(line);
                // Skips the name and the one separator after it: for "C12=7" the name has 3
                // characters and the value starts at index 4.
                if (lineName && SameLocaleText(*lineName, name))
                    return line.substr(lineName->size() + 1);
            }
            // A later section of the same name is not searched, so a key missing from the first
            // one gives the default.
            break;
        }
        return std::string(defaultValue);
    }
    int32_t ReadInt(std::string_view section, std::string_view name, int32_t minimum, int32_t maximum,
                    int32_t value) const
    {
        // A number out of range is dropped for the fallback, not clamped: 31 columns against 5 to
        // 30 gives 7, not 30.
        const int32_t read = StoredTextToInt(ReadString(section, name, {}), value);
        return read >= minimum && read <= maximum ? read : value;
    }
    bool ReadBool(std::string_view section, std::string_view name, bool value) const
    {
        // The fallback is turned into text and parsed back, so a missing key takes the same path
        // as a stored one.
        return TextToBool(ReadString(section, name, BoolToText(value)));
    }

private:
    std::vector<TStoreSection> Sections_;
};

void BM_LinearScan(benchmark::State& state)
{
    TGameValues result;
    for (auto _ : state) {
        // Reading and splitting the file are timed along with the lookups, as for the other two. A
        // file that cannot be read counts as empty text, so the round goes on instead of stopping.
        const TLinearStore store(StoreFile::ReadWhole(GameFilePath().string()).value_or(std::string()));
        TGameValues v;
        v.ColumnsCount = store.ReadInt(Game, "ColumnsCount", 5, 30, v.ColumnsCount);
        v.RowsCount = store.ReadInt(Game, "RowsCount", 5, 30, v.RowsCount);
        v.LightGrid = store.ReadBool(Game, "LightGrid", v.LightGrid);
        const std::string title = store.ReadString(Game, "PictureTitle", {});
        if (title.size() <= 259)
            v.PictureTitle = title;
        v.ResultedColumns = store.ReadInt(Game, "ResultedColumns", 1, 30, v.ColumnsCount);
        v.ResultedRows = store.ReadInt(Game, "ResultedRows", 1, 30, v.RowsCount);
        v.MovesCount = store.ReadInt(Game, "MovesCount", 0, INT32_MAX, 0);
        v.WrongMoves = store.ReadInt(Game, "WrongMoves", 0, INT32_MAX, 0);
        for (int n = 0; n < v.ResultedColumns * v.ResultedRows; ++n) {
            const std::string number = std::to_string(n);
            const int32_t column = store.ReadInt(Map, "C" + number, 0, v.ResultedColumns - 1, n % v.ResultedColumns);
            const int32_t row = store.ReadInt(Map, "R" + number, 0, v.ResultedRows - 1, n / v.ResultedColumns);
            const bool flipHoriz = store.ReadBool(Map, "FH" + number, false);
            const bool flipVert = store.ReadBool(Map, "FV" + number, false);
            v.PieceSum += column * 31 + row;
            v.Flips += flipHoriz + flipVert;
        }
        result = v;
        benchmark::DoNotOptimize(result.PieceSum);
    }
    state.counters["cells"] = result.ResultedColumns * result.ResultedRows;
}

// Medians of a few repetitions, so that a busy machine moves the ratios less.
BENCHMARK(BM_StoredTextList)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_QSettings)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LinearScan)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Shows the runs as usual and keeps each benchmark's median time per round for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Holds times in each benchmark's own unit. They are microseconds, and the ratios hold, only
    // while all three are registered with kMicrosecond.
    std::map<std::string, double> Microseconds;

    // The median replaces whatever is stored, while a single run is taken only when nothing is
    // stored yet, so it serves when no median is reported. The key is the bare function name,
    // without the repetition suffix, which is what main looks up.
    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const auto& run : reports) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                Microseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && !Microseconds.count(run.run_name.function_name))
                Microseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
};
}  // namespace

// Initialize takes the benchmark flags out of argv, so what remains is unknown and ends the run
// before any file is made. The reporter has to outlive the runs because the ratios come from its
// map.
int main(int argc, char** argv)
{
    InstallPlatformFileReplacement();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MakeGameFile();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed clean-up leaves the result and
    // exit status alone.
    fs::remove_all(GameFilePath().parent_path(), ignored);

    const auto& t = reporter.Microseconds;
    if (!t.count("BM_StoredTextList") || !t.count("BM_QSettings") || !t.count("BM_LinearScan"))
        return 0;  // a filtered run: no ratios to give
    const double list = t.at("BM_StoredTextList");
    // Below 1 means the list is faster: 400 us against 2500 us gives 0.160 and meets the target.
    // Only this ratio sets the exit status; the one against the linear scan is just printed.
    const double settingsRatio = list / t.at("BM_QSettings");
    // Eight settings and four keys for each of 900 cells make 3608 reads.
    std::printf("\nLoad and %d typed reads of a %d x %d game file: stored text list %.0f us\n", 8 + 4 * Cells,
                Columns, Rows, list);
    std::printf("  stored text list / QSettings   = %.3f (target at most 0.200)\n", settingsRatio);
    std::printf("  stored text list / linear scan = %.3f\n", list / t.at("BM_LinearScan"));
    if (settingsRatio > 0.2) {
        std::printf("TARGET MISSED: the stored text list takes more than a fifth of the QSettings time\n");
        return 1;
    }
    std::printf("target met\n");
    return 0;
}

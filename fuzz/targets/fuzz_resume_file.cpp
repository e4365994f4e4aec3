// Resume files of arbitrary bytes read as the game reads one at start: a list of the file
// into a resume record that starts from the window's values (the counts, the picture, the
// last game, the box "Allow flipping pieces"). The record takes every value within its
// limits, its history within the history's bound, or the read is reported with a designed
// description. A record that was read is written as the resume writer writes it and read
// again: the same game with the same window state, and written again, the same bytes.
#include "core/error/Err.h"
#include "core/error/Protocol.h"
#include "core/game/GameRecord.h"
#include "core/store/StoredTextList.h"
#include "support/FuzzFolder.h"
#include "support/FuzzUser.h"
#include "ui/game/ResumeWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {
FuzzUser* User = nullptr;

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "rule broken: %s (%s / %s)\n", what, Err.Description.c_str(), Err.Parameter1.c_str());
        std::abort();
    }
}

// The window's values before a read: what a read keeps where the file says nothing.
TResumeRecord Defaults()
{
    TResumeRecord record;
    record.ColumnsCount = 7;
    record.RowsCount = 9;
    record.PictureTitle = "/pictures/*";
    record.LastGameTitle = "/games/*.mvg";
    record.AllowFlip = true;
    return record;
}

bool Read(const std::string& path, TResumeRecord& record)
{
    TStoredTextList list(path);
    list.OnLoad = TStoredTextListEvent(&record, &TResumeRecord::Read);
    return list.Load();
}

bool WithinLimits(const TResumeRecord& game)
{
    if (game.ColumnsCount < 5 || game.ColumnsCount > 30 || game.RowsCount < 5 || game.RowsCount > 30 ||
        game.ResultedColumns < 1 || game.ResultedColumns > 30 || game.ResultedRows < 1 || game.ResultedRows > 30 ||
        game.MovesCount < 0 || game.WrongMoves < 0 || game.PlayedMilliseconds < 0 || !IsStorableText(game.PictureTitle) ||
        !IsStorableText(game.Caption) || !IsStorableText(game.LastGameTitle) || game.LastGameTitle.empty())
        return false;
    if (game.Phase != TGamePhase::InOrder && game.Phase != TGamePhase::Shuffled)
        return false;
    if (game.Marked() ? game.HighlightColumn >= game.ResultedColumns || game.HighlightRow >= game.ResultedRows
                      : game.HighlightColumn != -1 || game.HighlightRow != -1)
        return false;
    for (int32_t c = 0; c < game.ResultedColumns; ++c)
        for (int32_t r = 0; r < game.ResultedRows; ++r) {
            const TMapCell& cell = game.Map[c][r];
            if (cell.PieceColumn < 0 || cell.PieceColumn >= game.ResultedColumns || cell.PieceRow < 0 ||
                cell.PieceRow >= game.ResultedRows)
                return false;
        }
    const TGameHistory& history = game.History;
    return history.Position <= history.Entries.size() && history.HeldBytes() <= MaxHistoryBytes &&
           history.UndoCount >= 0;
}

bool SameWindowState(const TResumeRecord& a, const TResumeRecord& b)
{
    return a.SameGame(b) && a.PlayedMilliseconds == b.PlayedMilliseconds && a.Caption == b.Caption &&
           a.LastGameTitle == b.LastGameTitle && a.Modified == b.Modified && a.Phase == b.Phase &&
           a.HighlightColumn == b.HighlightColumn && a.HighlightRow == b.HighlightRow && a.AllowFlip == b.AllowFlip;
}

std::string Bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The writer's own write, on this thread; no report may come of it.
void WriteAsTheWriter(const std::string& path, TResumeRecord& record)
{
    const bool written = IgnoreFailures("fuzz_resume_file", [&] { WriteResumeFile(path, record); });
    Check(written, "a record that was read cannot be written");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    User = new FuzzUser({"Invalid limits.", "Invalid length.", "Failed to load file.", GameHistoryText::CannotReadHistory});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzFile("Resume.mvg", data, size);
    TResumeRecord resume = Defaults();
    User->Clear();
    Err.Reset();
    if (!Read(path, resume)) {
        Check(Err.Description == GameRecordText::NoGameInFile || User->descriptions.back() == "Failed to load file.",
              "an undesigned failure of a resume file's read");
        return 0;
    }
    Check(WithinLimits(resume), "a value read outside its limits");

    const std::string written = FuzzFolder() + "/Written.mvg";
    WriteAsTheWriter(written, resume);
    TResumeRecord readBack = Defaults();
    User->Clear();
    Check(Read(written, readBack), "a written resume file does not load");
    Check(User->descriptions.empty(), "a written resume file reads back with a report");
    Check(SameWindowState(readBack, resume), "a written resume file reads back different");
    const std::string first = Bytes(written);
    WriteAsTheWriter(written, readBack);
    Check(Bytes(written) == first, "the same game written twice gives two files");
    return 0;
}

// The resume file: the game in progress, kept in the game's files folder in the game file's
// format with its history and what the window showed around it, so that a crash, a kill, a
// power cut or a logout loses at most the last change. Written through the store's safe
// save (a whole new file renamed over the old one), so a kill during a write leaves the
// previous resume file whole.
#include "ui/game/TMosavelForm.h"

#include "core/error/Protocol.h"
#include "core/game/GameFileKeys.h"
#include "core/path/MatchesSpec.h"
#include "core/path/PathText.h"
#include "platform/FileQueries.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/GameTexts.h"
#include "ui/game/ResumeWriter.h"
#include "ui/picture/PictureFile.h"

#include <QGuiApplication>
#include <QTimer>
#include <QVariant>

namespace {
// A burst of moves is written once; a player's moves lie further apart than this.
constexpr int ResumeDelayMs = 100;
constexpr int MaxPostponements = 50;  // five seconds of a held button

// A resume file that cannot be read is kept under another name, never deleted.
void SetAside(const std::string& path)
{
    const std::string fileName = ExtractFileName(path);
    const std::string stem = fileName.substr(0, fileName.size() - ExtractFileExt(fileName).size());
    for (int n = 1; n < 1000; ++n) {
        // Built by appending: GCC 12 warns falsely about "-" + text in optimised builds.
        std::string name = stem;
        name += "-damaged";
        if (n > 1) {
            name += '-';
            name += std::to_string(n);
        }
        name += ".mvg";
        const std::string aside = ExtractFilePath(path) + name;
        if (PathEntryExists(aside))
            continue;
        RenamePath(path, aside);
        return;
    }
}
}  // namespace

std::string TMosavelForm::ResumeFilePath()
{
    return GetGameFilesDirectory() + ResumeFileName;
}

void TMosavelForm::ScheduleResume()
{
    if (!ResumeEnabled)
        return;
    if (!ResumeTimer) {
        ResumeTimer = new QTimer(this);
        ResumeTimer->setSingleShot(true);
        connect(ResumeTimer, &QTimer::timeout, this, [this] { WriteResumeWhenIdle(); });
    }
    if (!ResumeTimer->isActive())
        ResumeTimer->start(ResumeDelayMs);
}

void TMosavelForm::WriteResumeWhenIdle()
{
    // Never in the way of a drag: while a button is held the write waits for its end, but
    // not for ever (a button state the platform never saw released must not stop it).
    const int postponed = ResumeTimer->property("postponed").toInt();
    if (QGuiApplication::mouseButtons() != Qt::NoButton && postponed < MaxPostponements) {
        ResumeTimer->setProperty("postponed", postponed + 1);
        ResumeTimer->start(ResumeDelayMs);
        return;
    }
    ResumeTimer->setProperty("postponed", 0);
    WriteResumeInBackground();
}

void TMosavelForm::WriteResume()
{
    // At close and before a question: on disk before the call returns.
    if (AskResumeWrite())
        ResumeWriter->Finish();
}

void TMosavelForm::WriteResumeInBackground()
{
    AskResumeWrite();
}

void TMosavelForm::WaitForResumeWrites()
{
    if (ResumeWriter)
        ResumeWriter->Finish();
}

bool TMosavelForm::AskResumeWrite()
{
    if (!ResumeEnabled)
        return false;
    if (ResumeTimer)
        ResumeTimer->stop();
    if (!ResumeWriter)
        ResumeWriter = std::make_unique<TResumeWriter>([this](const TErr& failure) { ResumeWriteFailed(failure); });
    std::string path = ResumeFilePath();
    // Nothing to resume: no game, a picture not yet shuffled (no progress to lose; the start
    // stays the designed one), or a solved game.
    if (!HasGame() || Phase == TGamePhase::NewPicture || Board.GetRemainingCount() == 0) {
        ResumeWriter->Remove(std::move(path));
        return true;
    }
    // The game as it is now, the worker's own: the window may change its game meanwhile.
    std::unique_ptr<TResumeRecord> record = ResumeWriter->TakeSpare();
    TGameHistory history = std::move(record->History);  // its memory, for the copy
    static_cast<TGameRecord&>(*record) = GameRecordOfWindow();
    History.CopyOwnPartTo(history);
    record->History = std::move(history);
    record->Caption = CaptionPath;
    record->LastGameTitle = LastGameTitle;
    record->Modified = Board.Modified;
    record->Phase = Phase;
    ResumeWriter->Write(std::move(path), std::move(record));
    return true;
}

void TMosavelForm::ResumeWriteFailed(const TErr& failure)
{
    // A failure is reported once a run; the writes go on, and the next may succeed.
    if (ResumeFailureShown)
        return;
    ResumeFailureShown = true;
    Err = failure;
    Err.Flag = false;
    Err.Show("Failed to save file.");
}

void TMosavelForm::ResumeGame()
{
    const std::string path = ResumeFilePath();
    if (!ResumeEnabled || !PathEntryExists(path))
        return;
    TResumeRecord record;
    static_cast<TGameRecord&>(record) = GameRecordDefaults();
    record.LastGameTitle = LastGameTitle;
    TStoredTextList list(path);
    list.OnLoad = TStoredTextListEvent(&record, &TResumeRecord::Read);
    // A file the list cannot read has been reported by the list.
    bool resumed = GetFileKind(path) == TFileKind::File && list.Load();
    if (resumed)
        resumed = ReportAtTop("TMosavelForm::ResumeGame", "Failed to load game.", [&] {
            if (!MatchesSpec(record.PictureTitle, GetPictureExtensions()))
                Raise("TMosavelForm::ResumeGame", PictureFailure::UnknownFormat, record.PictureTitle);
            const TBoardPictures pictures = DecodeGamePictures(record.PictureTitle, record.ColumnsCount,
                                                               record.RowsCount, record.ResultedColumns,
                                                               record.ResultedRows);
            ApplyGameRecord(record, pictures, record.Caption, record.Phase);
            Board.Modified = record.Modified;
            LastGameTitle = record.LastGameTitle;
            LoadGameDialog->FileName = LastGameTitle;
            SaveGameDialog->FileName = LastGameTitle;
        });
    if (!resumed)
        SetAside(path);
}

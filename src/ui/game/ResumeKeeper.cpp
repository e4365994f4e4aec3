#include "ui/game/ResumeKeeper.h"

#include "core/error/Protocol.h"
#include "core/game/GameFileKeys.h"
#include "core/path/MatchesSpec.h"
#include "core/path/PathText.h"
#include "platform/FileQueries.h"
#include "platform/Files.h"
#include "ui/error/ErrorForm.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/ResumeWriter.h"
#include "ui/picture/GamePicture.h"
#include "ui/game/TMosavelForm.h"
#include "ui/picture/PictureFile.h"

#include <QCheckBox>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

namespace {
// A burst of moves is written once; a player's moves lie further apart than this.
constexpr int ResumeDelayMs = 100;
constexpr int MaxPostponements = 50;  // five seconds of a held button
// While the clock counts, the file's time is kept within ClockWriteMs plus a look and a write
// of what the clock shows, so that a kill loses less than a second of it.
constexpr int ClockWriteMs = 500;
constexpr int ClockLookMs = 250;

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

TResumeKeeper::TResumeKeeper(TMosavelForm& form)
    : QObject(&form)
    , Form(form)
{
    Timer = new QTimer(this);
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, [this] { WriteWhenIdle(); });
    ClockTimer = new QTimer(this);
    ClockTimer->setInterval(ClockLookMs);
    connect(ClockTimer, &QTimer::timeout, this, [this] { FollowClock(); });
    // The box is not the game's: only the options file keeps it, and that at close. Its click
    // draws the grid anew, as the light grid's does, and the mark goes with it.
    connect(Form.AllowFlipCheckBox, &QCheckBox::toggled, this, [this] { Schedule(); });
    connect(Form.AllowFlipCheckBox, &QCheckBox::clicked, this, [this] { ShownMark.reset(); });
    Form.Game.AddObserver(this);
    Form.installEventFilter(this);  // till its first paint
}

TResumeKeeper::~TResumeKeeper()
{
    Form.Game.RemoveObserver(this);
    Writer.reset();  // its last write made before anything it reports to goes
}

std::string TResumeKeeper::FilePath()
{
    return GetGameFilesDirectory() + ResumeFileName;
}

void TResumeKeeper::GameChanged(const TGame& game, const TGameChange& change)
{
    // The window draws the mark on its change and every later repaint of the cell's frames
    // draws them without it (GameView.cpp, the boxes' click).
    if (change.Has(TGameChange::Board) || change.Has(TGameChange::Game) || change.Has(TGameChange::Pictures) ||
        change.Has(TGameChange::Settings))
        ShownMark.reset();
    if (change.Has(TGameChange::Cells))
        for (int k = 0; k < change.CellCount && ShownMark; ++k)
            if (change.ChangedCells[k] == *ShownMark)
                ShownMark.reset();
    if (change.Has(TGameChange::Highlight))
        ShownMark = change.Marked;
    if (Enabled && game.IsWorthResuming() && !ClockTimer->isActive())
        ClockTimer->start();
    Schedule();
}

void TResumeKeeper::FollowClock()
{
    const TGame& game = Form.Game;
    if (!Enabled || !game.IsWorthResuming()) {
        ClockTimer->stop();
        return;
    }
    // Not held back by a held button as the writes after changes are: the copy is all the
    // window does, and the time counts on under a drag.
    if (game.PlayedMilliseconds() - WrittenClock >= ClockWriteMs)
        WriteInBackground();
}

void TResumeKeeper::Schedule()
{
    if (Enabled && !Timer->isActive())
        Timer->start(ResumeDelayMs);
}

void TResumeKeeper::WriteWhenIdle()
{
    // Never in the way of a drag: while a button is held the write waits for its end, but
    // not for ever (a button state the platform never saw released must not stop it).
    if (QGuiApplication::mouseButtons() != Qt::NoButton && Postponed < MaxPostponements) {
        ++Postponed;
        Timer->start(ResumeDelayMs);
        return;
    }
    Postponed = 0;
    WriteInBackground();
}

void TResumeKeeper::WriteNow()
{
    if (AskWrite())
        Writer->Finish();
}

void TResumeKeeper::WriteInBackground()
{
    AskWrite();
}

void TResumeKeeper::WaitForWrites()
{
    if (Writer)
        Writer->Finish();
}

bool TResumeKeeper::AskWrite()
{
    if (!Enabled)
        return false;
    Timer->stop();
    if (Resuming)
        return false;  // the file holds the game that is coming, and nothing else does
    if (!Writer)
        Writer = std::make_unique<TResumeWriter>([this](const TErr& failure) { WriteFailed(failure); });
    std::string path = FilePath();
    const TGame& game = Form.Game;
    if (!game.IsWorthResuming()) {
        Writer->Remove(std::move(path));
        return true;
    }
    // The game as it is now, the worker's own: the window may change its game meanwhile.
    std::unique_ptr<TResumeRecord> record = Writer->TakeSpare();
    TGameHistory history = std::move(record->History);  // its memory, for the copy
    static_cast<TGameRecord&>(*record) = game.Record(false);
    game.History().CopyOwnPartTo(history);
    record->History = std::move(history);
    record->Caption = game.Title();
    record->LastGameTitle = Form.LastGameTitle;
    record->Modified = game.Board().Modified;
    record->Phase = game.Phase() == TGamePhase::InOrder ? TGamePhase::InOrder : TGamePhase::Shuffled;
    const bool marked = ShownMark && ShownMark->Column < game.Board().ResultedColumns &&
                        ShownMark->Row < game.Board().ResultedRows;
    record->HighlightColumn = marked ? ShownMark->Column : -1;
    record->HighlightRow = marked ? ShownMark->Row : -1;
    record->AllowFlip = Form.AllowFlipCheckBox->isChecked();
    WrittenClock = record->PlayedMilliseconds;
    Writer->Write(std::move(path), std::move(record));
    return true;
}

void TResumeKeeper::WriteFailed(const TErr& failure)
{
    // A failure is reported once a run; the writes go on, and the next may succeed.
    if (FailureShown || UnshownFailure)
        return;
    UnshownFailure = failure;
    ShowFailure();
}

void TResumeKeeper::ShowFailure()
{
    if (!UnshownFailure)
        return;
    // A report that came while the dialog shows another would only be counted there: it is
    // shown once that one is closed.
    if (ErrorForm && ErrorForm->RecursionCount > 0) {
        connect(ErrorForm, &TErrorForm::ReportClosed, this, &TResumeKeeper::ShowFailure,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    FailureShown = true;
    Err = *UnshownFailure;
    UnshownFailure.reset();
    Err.Flag = false;
    Err.Show("Failed to save file.");
}

void TResumeKeeper::ResumeGame()
{
    const std::string path = FilePath();
    if (!Enabled || !PathEntryExists(path))
        return;
    auto record = std::make_shared<TResumeRecord>();
    static_cast<TGameRecord&>(*record) = Form.GameRecordDefaults();
    record->LastGameTitle = Form.LastGameTitle;
    record->AllowFlip = Form.AllowFlipCheckBox->isChecked();
    // Kept for the carried picture's section, read once the window has painted.
    const auto list = std::make_shared<TStoredTextList>(path);
    list->OnLoad = TStoredTextListEvent(record.get(), &TResumeRecord::Read);
    // A file the list cannot read has been reported by the list.
    if (GetFileKind(path) != TFileKind::File || !list->Load()) {
        SetAside(path);
        return;
    }
    // The window paints first: the check of the picture's name loads the image formats, and
    // the decode's start competes with the window's own; each costs as much again as a
    // quarter of the first paint. The game comes once its pictures are decoded.
    StartAfterPaint = [this, path, record, list] {
        const bool started = ReportAtTop("TMosavelForm::ResumeGame", "Failed to load game.", [&] {
            if (!MatchesSpec(record->PictureTitle, Form.GetPictureExtensions()))
                Raise("TMosavelForm::ResumeGame", PictureFailure::UnknownFormat, record->PictureTitle);
            record->CarriedPicture = ReadResumePicture(path, *list);
            const TGamePicture picture = FindGamePicture(*record, {});
            if (!picture.Found)
                TMosavelForm::RaiseNoSuchPicture(record->PictureTitle);
            record->CarriedPicture = picture.Source.Carried;
            TMosavelForm::TLoad load;
            load.Context = "TMosavelForm::ResumeGame";
            load.Description = "Failed to load game.";
            load.FileName = picture.Source.FileName;
            load.Carried = picture.Source.Carried;
            load.Counts = {record->ColumnsCount, record->RowsCount};
            load.StoredColumns = record->ResultedColumns;
            load.StoredRows = record->ResultedRows;
            load.Show = [this, record](const TBoardPictures& pictures) {
                Resuming = false;
                const std::string caption = record->Caption;
                const std::string lastGame = record->LastGameTitle;
                const TGamePhase phase = record->Phase;
                const bool modified = record->Modified;
                const int32_t markColumn = record->HighlightColumn;
                const int32_t markRow = record->HighlightRow;
                // Before the game: a shuffle the file does not describe is taken as the box says.
                Form.AllowFlipCheckBox->setChecked(record->AllowFlip);
                Form.ShowGameRecord(std::move(*record), pictures, phase, modified, caption, false);
                if (markColumn >= 0 && markColumn < Form.Game.Board().ResultedColumns && markRow >= 0 &&
                    markRow < Form.Game.Board().ResultedRows)
                    Form.HighlightCell(markColumn, markRow);
                Form.LastGameTitle = lastGame;
                Form.LoadGameDialog->FileName = lastGame;
                Form.SaveGameDialog->FileName = lastGame;
            };
            load.Abandon = [this, path](bool failed) {
                Resuming = false;
                if (failed)
                    SetAside(path);
            };
            Resuming = true;  // until the load shows its game or gives way
            Form.StartLoad(std::move(load));
        });
        if (!started) {
            Resuming = false;
            SetAside(path);
        }
    };
    if (Painted) {
        const std::function<void()> start = std::move(StartAfterPaint);
        StartAfterPaint = nullptr;
        start();
    } else {  // a window that is not shown by then paints later: its game need not wait
        QTimer::singleShot(0, this, [this] {
            if (!Form.isVisible())
                StartWaitingLoad();
        });
    }
}

bool TResumeKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &Form && event->type() == QEvent::Paint && !Painted) {
        Painted = true;
        Form.removeEventFilter(this);
        // Once the whole window of this paint is drawn.
        QMetaObject::invokeMethod(this, [this] { StartWaitingLoad(); }, Qt::QueuedConnection);
    }
    return false;
}

void TResumeKeeper::StartWaitingLoad()
{
    if (!StartAfterPaint)
        return;
    const std::function<void()> start = std::move(StartAfterPaint);
    StartAfterPaint = nullptr;
    // A game that came before the first paint (a file handed over by a second start) stays.
    if (Form.LoadingPicture() || Form.Game.Phase() != TGamePhase::NoPicture)
        return;
    start();
}

#include "ui/results/BestResultsKeeper.h"

#include "core/error/Dialogs.h"
#include "core/error/Protocol.h"
#include "core/time/DateTime.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/TMosavelForm.h"
#include "ui/results/BestResultsWindow.h"

TBestResultsKeeper::TBestResultsKeeper(TMosavelForm& form)
    : Form(form)
{
    Form.Game.AddObserver(this);
}

TBestResultsKeeper::~TBestResultsKeeper()
{
    Form.Game.RemoveObserver(this);
    // A solved game whose save failed (reported then) gets a last try.
    if (BestResults && BestResults->HasUnsaved())
        IgnoreFailures("TBestResultsKeeper::~TBestResultsKeeper", [&] { BestResults->Save(); });
}

TBestResults& TBestResultsKeeper::Results()
{
    if (!BestResults) {
        // Earlier versions kept the file with the game's other files: moved over from there.
        BestResults = std::make_unique<TBestResults>(GetGameResultsDirectory() + BestResultsFileName,
                                                     GetGameFilesDirectory() + BestResultsFileName);
        // A damaged file is said once, and it is kept beside the new one.
        if (const std::optional<std::string> aside = BestResults->Load())
            WarnSetAside(*aside);
    }
    return *BestResults;
}

void TBestResultsKeeper::WarnSetAside(const std::string& aside)
{
    WarningDialog(aside.empty() ? "The best results file is damaged and cannot be set aside; the best results start "
                                  "anew."
                                : "The best results file was damaged. It was set aside as \"" + aside +
                                      "\", and the best results start anew.");
}

void TBestResultsKeeper::GameSolved(const TGame&, const TSolvedGame& solved)
{
    LastNewBest = false;
    // A picture that could not be read whole has no identity to keep a record by.
    if (solved.Key.PictureHash.empty())
        return;
    ReportAtTop("TMosavelForm::RecordSolvedGame", "Failed to save file.", [&] {
        TResult result = solved.Result;
        result.Date = GetCurrentDateTime();
        TBestResults& results = Results();
        // Under the file's lock, with what other copies of the game recorded meanwhile.
        const TBestResults::TRecorded recorded = results.RecordAndSave(solved.Key, solved.PictureName, result);
        LastNewBest = recorded.NewBest;
        if (recorded.SetAside)
            WarnSetAside(*recorded.SetAside);
        if (Window && Window->isVisible())
            Window->ShowResults(results);
    });
}

void TBestResultsKeeper::ShowWindow()
{
    if (!Window) {
        Window = new TBestResultsWindow(&Form);
        Window->SetPlayerSize(KeptWindowSize);
    }
    Window->ShowResults(Results());
    Window->show();
    Window->raise();
    Window->activateWindow();
}

QSize TBestResultsKeeper::WindowSize() const
{
    return Window ? Window->PlayerSize() : KeptWindowSize;
}

void TBestResultsKeeper::SetWindowSize(QSize size)
{
    KeptWindowSize = size;
    if (Window)
        Window->SetPlayerSize(size);
}

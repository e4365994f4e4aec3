// A resume write that fails while the error dialog shows another report: the dialog only counts
// a report that comes on top of its own, so the failure is shown on its own once that dialog
// is closed, and still once a run.
#include "GameFileFixture.h"

#include "core/error/Err.h"
#include "ui/error/ErrorForm.h"
#include "ui/game/ResumeKeeper.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace GameFileTest {
namespace {
// Acts on the error dialog once its modal loop runs.
void WhenOpen(std::function<void()> act)
{
    QTimer::singleShot(10, [act] {
        if (ErrorForm && ErrorForm->isVisible())
            act();
        else
            WhenOpen(act);
    });
}
}  // namespace

TEST_F(GameFile, a_resume_write_failing_under_another_report_is_shown_once_that_one_closes)
{
    NewWindow();
    form->BeforeRun();
    WaitForLoads(*form);
    StartGame(WritePicture("Lake.png"));
    form->RandomizeMenu->trigger();
    // A folder, not empty, where the resume file goes: no file can be put in its place.
    const QString resume = QString::fromStdString(TResumeKeeper::FilePath());
    ASSERT_TRUE(QDir().mkpath(resume + "/kept"));
    CreateErrorForm(form.get(), programDirectory);

    std::vector<std::string> shown;
    int recursions = 0;
    WhenOpen([&] {
        shown.push_back(ErrorForm->MemoText());
        // The game goes on under the dialog; its write fails and is handed over right here.
        form->Game.SetDragCell(0, 0);
        form->Game.DropPieceOn(1, 0);
        form->Resume->WriteNow();
        recursions = ErrorForm->RecursionCount;
        ErrorForm->OkayButton->click();
        WhenOpen([&] {
            shown.push_back(ErrorForm->MemoText());
            ErrorForm->OkayButton->click();
        });
    });
    Err.Reset();
    Err.Description = "The picture cannot be decoded.";
    Err.Show("Failed to load game.");
    EXPECT_EQ(recursions, 1) << "the failure only counted on the dialog";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }, 10000)) << "the write's failure was never shown";
    EXPECT_EQ(shown[0].rfind("DESCRIPTION\r\nFailed to load game.\r\n", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1].rfind("DESCRIPTION\r\nFailed to save file.\r\n", 0), 0u) << shown[1];
    EXPECT_NE(shown[1].find(resume.toStdString()), std::string::npos) << shown[1];

    // Once a run: the next failing write shows nothing.
    form->Game.SetDragCell(0, 0);
    form->Game.DropPieceOn(1, 0);
    form->Resume->WriteNow();
    QTest::qWait(200);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(ErrorForm->isVisible());
}

}  // namespace GameFileTest

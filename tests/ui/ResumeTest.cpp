// Resuming after any stop: the game in progress comes back at the next start as it was; with
// no resume file the start is the designed one; a resume file that cannot be read is
// reported once and set aside, and one that cannot be written is reported once while the
// writes go on; the options can turn resuming off.
#include "GameFileFixture.h"

#include "ui/game/GameTexts.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace GameFileTest {
namespace {
// Takes the first two cells found out of place, row by row, and drops the first one's piece on the
// second. With only columns 0 and 2 of row 0 out of place, the drag cell is (0, 0) and the drop
// goes to (2, 0). The game must already be randomized.
void MoveTwoPiecesOutOfPlace(TGame& game)
{
    const TPieceMap& board = game.Board();
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < board.ResultedRows; ++r)
        for (int c = 0; c < board.ResultedColumns; ++c)
            if (!board.IsPieceInPlace(c, r))
                cells.emplace_back(c, r);
    // Guards the two indexes below. An ASSERT in a helper leaves only the helper, so the calling
    // test goes on with its failure recorded.
    ASSERT_GE(cells.size(), 2u);
    game.SetDragCell(cells[0].first, cells[0].second);
    game.DropPieceOn(cells[1].first, cells[1].second);
}
}  // namespace

// Tests play a stop and a next start by calling StartProgram more than once: the new window finds
// the resume and options files that the earlier one left on disk.
class Resume : public GameFile {
protected:
    // A window as the program starts it: options read, laid out on the screen, resumed.
    void StartProgram()
    {
        NewWindow();
        form->BeforeRun();
        // Resuming can start loads of its own, so a test may look at the window only after they
        // are done.
        WaitForLoads(*form);
    }
    QByteArray ResumeBytes() const { return ReadFile(TResumeKeeper::FilePath()); }
    // The resume file's content once the window has written it, waited for with a deadline.
    bool WaitForResumeFile()
    {
        // Waits for the file to exist, not for a certain content. The wait runs the event loop, so
        // the window's own work goes on meanwhile; false means the ten seconds ran out.
        return QTest::qWaitFor([] { return QFile::exists(QString::fromStdString(TResumeKeeper::FilePath())); },
                               10000);
    }
    void ExpectDesignedStart() const
    {
        EXPECT_EQ(form->windowTitle().toStdString(), InitialCaption);
        EXPECT_EQ(form->TipsLabel->text().toStdString(), StartTip);
        EXPECT_TRUE(form->PuzzlePictureImage->isHidden());
        EXPECT_TRUE(form->MovesCountLabel->text().isEmpty());
        EXPECT_FALSE(form->UndoMenu->isEnabled());
    }
};

TEST_F(Resume, a_game_stopped_without_closing_comes_back_as_it_was)
{
    const std::string picture = WritePicture("Lake.png");
    StartProgram();
    StartGame(picture);
    form->RandomizeMenu->trigger();
    MoveTwoPiecesOutOfPlace(form->Game);
    // Two moves and one undo leave a history with something on both sides: one move still made and
    // one to redo. The restart has to bring back both.
    MoveTwoPiecesOutOfPlace(form->Game);
    form->UndoMenu->trigger();
    WaitForLoads(*form);
    ASSERT_TRUE(WaitForResumeFile());
    const TShownGame before = Shown();
    const QString undos = form->UndoCountLabel->text();

    form.reset();  // as a kill would: no close, no question, no options written
    StartProgram();
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    ExpectSameGame(before, Shown());
    EXPECT_EQ(form->UndoCountLabel->text(), undos);
    ASSERT_TRUE(form->RedoMenu->isEnabled());
    form->RedoMenu->trigger();
    WaitForLoads(*form);
    // One move was left standing after the undo, so the redo makes it two.
    EXPECT_EQ(form->Game.Board().MovesCount, 2);
    // Three undos take back the second move, the first move and the randomizing, in that order. No
    // piece is then left out of place.
    form->UndoMenu->trigger();
    WaitForLoads(*form);
    form->UndoMenu->trigger();
    WaitForLoads(*form);
    form->UndoMenu->trigger();
    WaitForLoads(*form);
    EXPECT_EQ(form->Game.Board().GetRemainingCount(), 0) << "the history goes back to the picture in order";
}

TEST_F(Resume, closing_asks_as_designed_and_the_game_resumes_whatever_the_answer)
{
    const std::string picture = WritePicture("Lake.png");
    StartProgram();
    StartGame(picture);
    form->RandomizeMenu->trigger();
    // A copy, because StartProgram below replaces the window this board belongs to.
    const TPieceMap played = form->Game.Board();
    // The answer leaves the game unsaved, so what the next start shows can come only from the
    // resume file.
    dialogs.answers = {AnswerCancel};
    form->FormCloseQuery();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, SaveModifiedGameQuestion);
    StartProgram();
    EXPECT_EQ(form->Game.Board().Map, played.Map);
    // The player has not saved the resumed game, so it must still count as modified.
    EXPECT_TRUE(form->Game.Board().Modified);
    EXPECT_EQ(form->windowTitle().toStdString(), ProgramTitle);
}

TEST_F(Resume, without_a_resume_file_the_start_is_the_designed_one)
{
    StartProgram();
    EXPECT_TRUE(dialogs.errors.empty());
    ExpectDesignedStart();
    // A solved game leaves nothing to resume.
    StartGame(WritePicture("Lake.png"));
    form->RandomizeMenu->trigger();
    dialogs.answers = {AnswerCancel};
    form->FormCloseQuery();
    // The file has to be there first, or its absence at the end would prove nothing.
    ASSERT_FALSE(ResumeBytes().isEmpty());
    // Puts each piece on its own cell. The map is indexed by column first, so the cell at column
    // 2, row 1 gets {2, 1, false, false}.
    EditBoard(*form, [](TPieceMap& board) {
        for (int r = 0; r < board.ResultedRows; ++r)
            for (int c = 0; c < board.ResultedColumns; ++c)
                board.Map[c][r] = {c, r, false, false};
    });
    ASSERT_EQ(form->Game.Phase(), TGamePhase::Solved);
    dialogs.answers = {AnswerCancel};
    form->FormCloseQuery();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(TResumeKeeper::FilePath())));
}

TEST_F(Resume, a_resume_file_that_cannot_be_read_is_reported_once_and_set_aside)
{
    const std::string picture = WritePicture("Lake.png");
    StartProgram();
    StartGame(picture);
    form->RandomizeMenu->trigger();
    form->Resume->WriteNow();
    QByteArray missingPicture = ResumeBytes();
    // Only the picture's path changes, so the file still reads as a resume file and the load fails
    // later, at the picture. That is why the two cases expect different reports.
    missingPicture.replace(QByteArray::fromStdString(picture), QByteArray::fromStdString(Path("Gone.png")));
    // The order of the cases matters: the file set aside by the first is still there when the
    // second runs, so the second gets the name with -2.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* report;
        const char* asideName;
    } cases[] = {
        {"binary garbage", QByteArray("\x01\x02[x]\r\n\xff", 8), "Failed to load file.", "Resume-damaged.mvg"},
        {"a game whose picture is gone", missingPicture, "Failed to load game.", "Resume-damaged-2.mvg"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The old window goes before the file is overwritten, so that none of its writes can land
        // on top of the test's bytes.
        form.reset();
        dialogs.errors.clear();
        QFile file(QString::fromStdString(TResumeKeeper::FilePath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(test.bytes);
        file.close();
        StartProgram();
        // Comparing the whole list also fails on a second report, not just on a wrong one.
        EXPECT_EQ(dialogs.ErrorDescriptions(), std::vector<std::string>{test.report});
        ExpectDesignedStart();
        EXPECT_FALSE(file.exists());
        EXPECT_EQ(ReadFile(programDirectory + test.asideName), test.bytes) << "kept, never deleted";
    }
}

TEST_F(Resume, a_resume_file_that_cannot_be_written_is_reported_once_and_the_writes_go_on)
{
    const std::string picture = WritePicture("Lake.png");
    StartProgram();
    StartGame(picture);
    form->RandomizeMenu->trigger();
    // A folder, not empty, where the resume file goes: no file can be put in its place.
    const QString resume = QString::fromStdString(TResumeKeeper::FilePath());
    ASSERT_TRUE(QDir().mkpath(resume + "/kept"));
    dialogs.errors.clear();

    // The write soon after a move, made on the writer's thread, is reported on this one.
    MoveTwoPiecesOutOfPlace(form->Game);
    // The failure arrives through the event loop, so this wait has to keep it running; a plain
    // sleep would not see the report.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.errors.empty(); }, 10000));
    EXPECT_EQ(dialogs.ErrorDescriptions(), std::vector<std::string>{"Failed to save file."});
    EXPECT_NE(dialogs.errors[0].contextText.find(resume.toStdString()), std::string::npos)
        << dialogs.errors[0].contextText;
    MoveTwoPiecesOutOfPlace(form->Game);
    // WriteNow hands over a failure before it returns, so the count can be checked straight away.
    form->Resume->WriteNow();
    EXPECT_EQ(dialogs.errors.size(), 1u) << "a failing resume file is reported once a run";

    // Frees the path while the same window lives on; its next write has to succeed without a
    // restart.
    ASSERT_TRUE(QDir(resume).removeRecursively());
    MoveTwoPiecesOutOfPlace(form->Game);
    const TShownGame played = Shown();
    form->Resume->WriteNow();
    // Asks for a file and not mere existence, since the folder that stood here had the same name.
    EXPECT_TRUE(QFileInfo(resume).isFile()) << "the writes stopped after a failure";
    EXPECT_EQ(dialogs.errors.size(), 1u);
    form.reset();
    StartProgram();
    ExpectSameGame(played, Shown());
}

TEST_F(Resume, the_options_can_turn_resuming_off)
{
    const std::string picture = WritePicture("Lake.png");
    StartProgram();
    StartGame(picture);
    form->RandomizeMenu->trigger();
    dialogs.answers = {AnswerCancel};
    form->FormCloseQuery();
    // These bytes are the witness for the end of the test: with resuming off, the file may be
    // neither rewritten nor removed.
    const QByteArray kept = ResumeBytes();
    ASSERT_FALSE(kept.isEmpty());

    QFile options(QString::fromStdString(TMosavelForm::OptionsFilePath()));
    // Appending keeps the options already stored. It has to happen before StartProgram, which
    // reads them.
    ASSERT_TRUE(options.open(QIODevice::Append));
    options.write("[MosavelResume]\r\nResumeGames=FALSE\r\n\r\n");
    options.close();
    StartProgram();
    // A resume file is still on disk here, so the designed start shows that it was not read.
    ExpectDesignedStart();
    StartGame(picture);
    form->RandomizeMenu->trigger();
    dialogs.answers = {AnswerCancel};
    form->FormCloseQuery();
    EXPECT_EQ(ResumeBytes(), kept) << "nothing written while resuming is off";
    EXPECT_TRUE(ReadFile(TMosavelForm::OptionsFilePath()).contains("[MosavelResume]\r\nResumeGames=FALSE\r\n"));
}

}  // namespace GameFileTest

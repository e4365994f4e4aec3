// Best results through the game window: a solved game is recorded by its picture's content,
// a new best is said on the banner, a damaged file is said once and kept, and the "Best
// results" window lists the records sorted as the player asks.
#include "GameWindowFixture.h"

#include "core/math/Random.h"
#include "core/results/BestResults.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/SolvedBanner.h"
#include "ui/results/BestResultsWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>


using namespace GameWindowTest;

namespace {
// Plays games through the window with a fixed shuffle and a clock moved by hand, then checks the
// results file by reading it back with a separate TBestResults, so that what counts is what
// reached the disk. The constructor clears the file first, since the tests count its records from
// nothing. SolveIn runs a game from load to last piece in one call. The derived fixture further
// down splits that into a shuffle and the drops home, so that a test can change a check box or the
// picture's file in between.
class BestResultsPlay : public GameWindow {
protected:
    BestResultsPlay()
    {
        QFile::remove(QString::fromStdString(ResultsPath()));
        // The damage test expects its copy under number 1, so a copy left from an earlier run must
        // not hold that name.
        for (int n = 1; n < 5; ++n)
            QFile::remove(QString::fromStdString(ResultsPath() + ".damaged-" + std::to_string(n)));
    }

    static std::string ResultsPath() { return GetGameFilesDirectory() + BestResultsFileName; }

    // Loads the picture, shuffles, and solves it as if it had taken that long.
    void SolveIn(const std::string& picture, int64_t milliseconds)
    {
        form->LoadGameFromPicture(picture);
        // Seeded right before the shuffle, so that the board is shuffled the same way in each run.
        SeedRandom(21);
        form->RandomizeMenuClick();
        DropEveryPieceHome([&](int drop, int) {
            if (drop == 1)
                clock.Play(form->Game, milliseconds);  // between the first move and the next
        });
        // A failed assertion leaves only SolveIn: the calling test goes on with its own checks.
        ASSERT_EQ(form->Game.Board().GetRemainingCount(), 0);
    }

    // The boxes that spoke of the results file (a new picture also asks to save the game).
    int DamageReports() const
    {
        int count = 0;
        // The comparison adds 1 for a box whose text has the words and 0 for another.
        for (const ShownBox& box : dialogs.boxes)
            count += box.text.find("best results") != std::string::npos;
        return count;
    }

    // SHA-256 of the file's bytes in hexadecimal, the form the records keep as their key. A file
    // that is gone cannot be opened and gives the hash of no bytes, which still differs from that
    // of a picture.
    static std::string HashOf(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
    }
};

TEST_F(BestResultsPlay, a_solved_game_is_recorded_by_its_picture_and_board_and_a_new_best_is_said)
{
    const std::string picture = WritePicture("Lake.png", GradientPicture(800, 600));
    SolveIn(picture, 50000);
    // isVisibleTo asks whether the label would show if the banner did, so the check does not
    // depend on the window being on screen.
    EXPECT_TRUE(form->SolvedMoment->Banner->NewBestLabel->isVisibleTo(form->SolvedMoment->Banner));

    // The same picture under another name, slower: the same record, no new best.
    const std::string renamed = folder.filePath("Renamed.png").toStdString();
    // A copy has the same bytes and so the same hash; only the name differs.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(picture), QString::fromStdString(renamed)));
    SolveIn(renamed, 90000);
    EXPECT_FALSE(form->SolvedMoment->Banner->NewBestLabel->isVisibleTo(form->SolvedMoment->Banner));

    TBestResults stored(ResultsPath());
    EXPECT_FALSE(stored.Load());
    ASSERT_EQ(stored.Entries().size(), 1u);
    const TResultEntry& entry = stored.Entries().front();
    EXPECT_EQ(entry.Key.PictureHash, HashOf(picture));
    EXPECT_EQ(entry.Key.Columns, form->Game.Board().ResultedColumns);
    EXPECT_EQ(entry.Key.Rows, form->Game.Board().ResultedRows);
    EXPECT_EQ(entry.Games, 2);
    // The times are checked as ranges, as a game may last longer than the time added to its clock.
    // A best from 50000 up to 90000 can only be the first game's, and a latest of 90000 or more
    // only the second's.
    EXPECT_GE(entry.Best.Milliseconds, 50000);
    EXPECT_LT(entry.Best.Milliseconds, 90000);
    EXPECT_GE(entry.Latest.Milliseconds, 90000);
    // The name follows the latest game, while the record is found by the hash.
    EXPECT_EQ(entry.PictureName, renamed);
    EXPECT_EQ(DamageReports(), 0);

    // Flipping allowed is another board.
    form->AllowFlipCheckBox->setChecked(true);
    // 95000 is slower than both games before it, so a new best here can only come from a record of
    // its own for the board with flips.
    SolveIn(picture, 95000);
    EXPECT_TRUE(form->SolvedMoment->Banner->NewBestLabel->isVisibleTo(form->SolvedMoment->Banner));
}

TEST_F(BestResultsPlay, a_damaged_file_is_said_once_kept_aside_and_started_anew)
{
    const QByteArray damage = "[Result]\r\nPicture=not a hash\r\n";
    {
        // The inner block closes the file, which puts the bytes on disk before a game reads them.
        QFile file(QString::fromStdString(ResultsPath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damage);
    }
    const std::string picture = WritePicture("Lake.png", GradientPicture(800, 600));
    SolveIn(picture, 30000);
    // The second game meets the file already started anew, so it must add no second report.
    SolveIn(picture, 20000);
    EXPECT_EQ(DamageReports(), 1);
    QFile aside(QString::fromStdString(ResultsPath() + ".damaged-1"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    // The copy must hold the damaged bytes unchanged, so that nothing the player had is lost.
    EXPECT_EQ(aside.readAll(), damage);
    TBestResults stored(ResultsPath());
    EXPECT_FALSE(stored.Load());
    EXPECT_EQ(stored.Entries().size(), 1u);
}

TEST_F(BestResultsPlay, the_window_lists_the_records_with_thumbnails_and_sorts_them)
{
    ASSERT_EQ(form->BestResultsAction->shortcut(), QKeySequence(Qt::Key_B));
    // The two pictures differ in shape, so their hashes differ and each gets a row of its own.
    SolveIn(WritePicture("Slow.png", GradientPicture(800, 600)), 120000);
    SolveIn(WritePicture("Fast.png", GradientPicture(600, 800)), 60000);
    form->SolvedMoment->Banner->BestResultsButton->click();
    ASSERT_NE(form->BestResults->Window, nullptr);
    EXPECT_TRUE(form->BestResults->Window->isVisible());
    // Hidden again, so that the next visibility check proves that the action opens the window and
    // not that the banner's button did.
    form->BestResults->Window->hide();
    form->BestResultsAction->trigger();  // the key B
    EXPECT_TRUE(form->BestResults->Window->isVisible());
    QTableWidget* table = form->BestResults->Window->Table;
    ASSERT_EQ(table->rowCount(), 2);
    table->sortItems(2, Qt::AscendingOrder);  // best time
    EXPECT_EQ(table->item(0, 0)->text(), "Fast.png");
    EXPECT_EQ(table->item(1, 0)->text(), "Slow.png");
    table->sortItems(2, Qt::DescendingOrder);
    EXPECT_EQ(table->item(0, 0)->text(), "Slow.png");
    // 120000 ms are two minutes. Only the first character is compared, so seconds on top of them
    // do not matter.
    EXPECT_EQ(table->item(0, 2)->text().left(1), "2");  // 2:00 and more
    EXPECT_FALSE(table->item(0, 0)->icon().isNull());
    EXPECT_TRUE(table->item(0, 1)->text().contains(" x ")) << table->item(0, 1)->text().toStdString();
}

TEST(BestResultsText, board_texts)
{
    // Columns come before rows in the key and in the text; the hash plays no part in the text.
    EXPECT_EQ(BoardText({"", 7, 5, false}), "7 x 5");
    EXPECT_EQ(BoardText({"", 30, 1, true}), "30 x 1, flipping");
}
}  // namespace

namespace {
// Takes the steps of SolveIn apart and leaves the clock alone, for tests that care which record a
// game goes to and not how long it took.
class ResultRecording : public BestResultsPlay {
protected:
    // The results as the file holds them.
    std::vector<TResultEntry> Stored() const
    {
        // Read afresh at each call, so a test sees the file as it is at that moment; the entries
        // are returned by value and outlive this local object.
        TBestResults stored(ResultsPath());
        EXPECT_FALSE(stored.Load());
        return stored.Entries();
    }

    void Shuffle(const std::string& picture)
    {
        // Must be set before the load, which is what asks the question.
        dialogs.answers = {MessageBoxResult::Cancel};  // a played game on show is not saved
        form->LoadGameFromPicture(picture);
        SeedRandom(21);
        form->RandomizeMenuClick();
    }
};

TEST_F(ResultRecording, undoing_and_redoing_the_solving_move_records_the_game_once)
{
    SolveIn(WritePicture("Lake.png", GradientPicture(800, 600)), 30000);
    // Each redo solves the board again. With two rounds the game is solved three times in all, and
    // must still count as one.
    for (int round = 0; round < 2; ++round) {
        form->UndoMenu->trigger();
        WaitForLoads(*form);
        form->RedoMenu->trigger();
        WaitForLoads(*form);
        // Handles events still waiting, so that a second record written late would be in the file
        // before it is read.
        QCoreApplication::processEvents();
    }
    const std::vector<TResultEntry> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Games, 1);
}

TEST_F(ResultRecording, the_category_is_what_the_shuffle_allowed_not_what_the_box_says_later)
{
    const std::string picture = WritePicture("Lake.png", GradientPicture(800, 600));
    form->AllowFlipCheckBox->setChecked(false);
    Shuffle(picture);
    // click() turns the box over, so its state here depends on the clicks before: off for the
    // shuffle, on now, off again for the second shuffle, on again before the load.
    form->AllowFlipCheckBox->click();  // ticked during the game
    ASSERT_TRUE(form->AllowFlipCheckBox->isChecked());
    DropEveryPieceHome();

    // A game shuffled without flips, saved, and loaded again with the box ticked.
    form->AllowFlipCheckBox->click();
    Shuffle(picture);
    int c1, r1, c2, r2;
    // One piece is moved before the save, so that the file holds a game in progress and the rest
    // of it is played after the load.
    FindOutOfPlace(c1, r1, c2, r2);
    PressOnBoard(c1, r1);
    DropOnBoard(c2, r2);
    const std::string game = folder.filePath("Lake.mvg").toStdString();
    form->SaveGameTo(game);
    form->AllowFlipCheckBox->click();
    form->LoadGameFrom(game);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    DropEveryPieceHome();

    const std::vector<TResultEntry> stored = Stored();
    // A game taken as flipping would have made a second record. One record with two games shows
    // that both went by their shuffle.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(stored[0].Key.Flipping);
    EXPECT_EQ(stored[0].Games, 2);
}

TEST_F(ResultRecording, the_picture_is_known_as_it_was_loaded_even_when_its_file_changes_or_goes)
{
    const struct {
        const char* name;
        std::function<void(const QString&)> change;
    } cases[] = {
        {"written over with another picture",
         [](const QString& file) {
             QFile::remove(file);
             TestPictures::Save(file, TestPictures::Encoded(GradientPicture(640, 480), "png"));
         }},
        {"deleted", [](const QString& file) { QFile::remove(file); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Both cases load the same 800 by 600 picture and so share a hash; a record left by the
        // first would already hold what the second looks for.
        QFile::remove(QString::fromStdString(ResultsPath()));
        const std::string picture = WritePicture(QString(test.name) + ".png", GradientPicture(800, 600));
        // Taken before the change, as the file no longer gives this hash afterwards.
        const std::string loaded = HashOf(picture);
        Shuffle(picture);
        test.change(QString::fromStdString(picture));
        // Makes sure the change took effect; otherwise hashing the file only at the end would pass
        // as well.
        ASSERT_NE(HashOf(picture), loaded);
        DropEveryPieceHome();
        const std::vector<TResultEntry> stored = Stored();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].Key.PictureHash, loaded);
        // The path is kept as it was at the load, even when no file is there any more.
        EXPECT_EQ(stored[0].PictureName, picture);
    }
}
}  // namespace

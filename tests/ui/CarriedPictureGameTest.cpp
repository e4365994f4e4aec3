// A game that carries its picture, in the window: saved with it, loaded where the picture is
// gone, reloaded, saved again without asking, resumed, fitted anew; a game that carries none
// finds its picture beside the game file; a picture found nowhere is named in the report; a
// damaged carried picture changes nothing on screen.
#include "GameFileFixture.h"

#include "core/error/Err.h"
#include "core/game/CarriedPicture.h"
#include "core/game/GameFileKeys.h"
#include "ui/game/GameTexts.h"
#include "ui/game/ResumePicture.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QFile>
#include <QGroupBox>
#include <QImageWriter>
#include <QTest>

namespace GameFileTest {
namespace {
class CarriedPicture : public GameFile {
protected:
    // A played game on a picture, saved with it; the picture file then deleted. The original
    // picture of a new game on the picture is kept, frames and all.
    std::string SaveCarriedGameAndDeletePicture(const QString& gameName = "Carried.mvg")
    {
        picture = WritePicture("Lake.png");
        StartGame(picture);
        inOrderOriginal = form->OriginalPictureImage->Picture().copy();
        StartPlayedGame(picture);
        played = Shown();
        const std::string game = Path(gameName);
        form->SaveGameWithPictureTo(game, form->PictureToCarry());
        EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
        EXPECT_TRUE(QFile::remove(QString::fromStdString(picture)));
        return game;
    }
    // A window as the program starts it: options read, laid out, resumed.
    void StartProgram()
    {
        NewWindow();
        form->BeforeRun();
        WaitForLoads(*form);
    }
    // What the context text of the only report says, for the messages of failed checks.
    std::string OnlyReport() const { return dialogs.errors.empty() ? "no report" : dialogs.errors.front().contextText; }

    std::string picture;
    TShownGame played;
    QImage inOrderOriginal;
};

TEST_F(CarriedPicture, a_game_saved_with_its_picture_loads_with_the_same_board_once_the_picture_is_gone)
{
    picture = WritePicture("Lake.png");
    StartPlayedGame(picture);
    played = Shown();
    // Saved twice, so that the history it writes is that of a saved game, as the next save's.
    const std::string plain = Path("Plain.mvg");
    form->SaveGameTo(plain);
    dialogs.answers = {AnswerOk};
    form->SaveGameTo(plain);
    const std::string game = Path("Carried.mvg");
    // The key no other command takes, enabled once a picture is on show.
    EXPECT_EQ(form->SaveGameWithPictureMenu->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_S));
    EXPECT_TRUE(form->SaveGameWithPictureMenu->isEnabled());
    form->SaveGameWithPictureTo(game, form->PictureToCarry());
    ASSERT_TRUE(dialogs.errors.empty()) << OnlyReport();
    EXPECT_FALSE(form->Game.Board().Modified);
    EXPECT_EQ(form->LastGameTitle, game);
    // What Save game writes, then the picture.
    const QByteArray plainBytes = ReadFile(plain);
    const QByteArray carried = ReadFile(game);
    ASSERT_TRUE(carried.startsWith(plainBytes));
    EXPECT_TRUE(carried.mid(plainBytes.size()).startsWith("[MosavelPicture]\r\nFileName=Lake.png\r\nSize="));
    ASSERT_TRUE(QFile::remove(QString::fromStdString(picture)));

    NewWindow();
    EXPECT_FALSE(form->SaveGameWithPictureMenu->isEnabled()) << "nothing to carry without a picture";
    LoadThroughLastGame(game);
    ASSERT_TRUE(dialogs.errors.empty()) << OnlyReport();
    TShownGame expected = played;
    expected.Caption = QString::fromStdString("Mosavel - " + game);
    expected.LastGameTitle = game;
    expected.Board.Modified = false;
    ExpectSameGame(expected, Shown());
    ASSERT_TRUE(form->Game.CarriedPicture());
    EXPECT_EQ(form->Game.PictureTitle(), picture) << "the game still names its picture";

    // A plain save keeps the picture: the file loads again with nothing beside it.
    form->SaveGameTo(Path("Again.mvg"));
    EXPECT_EQ(ReadFile(Path("Again.mvg")), carried);
}

TEST_F(CarriedPicture, reload_starts_the_carried_picture_afresh_and_the_new_game_carries_it_on)
{
    const std::string game = SaveCarriedGameAndDeletePicture();
    NewWindow();
    LoadThroughLastGame(game);
    ASSERT_TRUE(dialogs.errors.empty()) << OnlyReport();
    const QImage original = inOrderOriginal;

    dialogs.answers = {AnswerCancel};  // the question for the loaded game is not asked: it is saved
    form->ReloadCurrentPictureMenu->trigger();
    WaitForLoads(*form);
    ASSERT_TRUE(dialogs.errors.empty()) << OnlyReport();
    EXPECT_EQ(form->Game.Phase(), TGamePhase::InOrder);
    EXPECT_EQ(form->windowTitle().toStdString(), ProgramTitle);
    EXPECT_TRUE(form->OriginalPictureImage->Picture() == original) << "another picture than the carried one";
    ASSERT_TRUE(form->Game.CarriedPicture());

    const std::string saved = Path("Reloaded.mvg");
    form->SaveGameTo(saved);
    EXPECT_TRUE(ReadFile(saved).contains("\r\n[MosavelPicture]\r\nFileName=Lake.png\r\n"));
    NewWindow();
    LoadThroughLastGame(saved);
    EXPECT_TRUE(dialogs.errors.empty()) << OnlyReport();
    EXPECT_TRUE(form->OriginalPictureImage->Picture() == original);
}

TEST_F(CarriedPicture, the_carried_bytes_are_shown_whatever_the_file_of_that_name_now_holds)
{
    const std::string game = SaveCarriedGameAndDeletePicture();
    // Another picture in the picture's place.
    QImageWriter writer(QString::fromStdString(picture), "png");
    ASSERT_TRUE(writer.write(GradientPicture(600, 800)));
    NewWindow();
    LoadThroughLastGame(game);
    ASSERT_TRUE(dialogs.errors.empty()) << OnlyReport();
    EXPECT_EQ(form->Game.Board().ResultedColumns, played.Board.ResultedColumns);
    EXPECT_TRUE(form->OriginalPictureImage->Picture() == played.OriginalPixels);
}

TEST_F(CarriedPicture, a_picture_of_another_name_that_a_file_carries_is_not_the_games)
{
    // What an older version leaves: the game of one picture saved over a file that carried
    // another, whose section it kept.
    const std::string game = SaveCarriedGameAndDeletePicture();
    const std::string sea = WritePicture("Sea.png", 600, 800);
    QByteArray bytes = ReadFile(game);
    bytes.replace(QByteArray::fromStdString("PictureTitle=" + picture), QByteArray::fromStdString("PictureTitle=" + sea));
    WriteFile("Other.mvg", bytes);
    NewWindow();
    LoadThroughLastGame(Path("Other.mvg"));
    ASSERT_TRUE(dialogs.errors.empty()) << OnlyReport();
    EXPECT_EQ(form->Game.PictureTitle(), sea);
    EXPECT_FALSE(form->Game.CarriedPicture());
    form->SaveGameTo(Path("Saved.mvg"));
    EXPECT_FALSE(ReadFile(Path("Saved.mvg")).contains("[MosavelPicture]"));
}

TEST_F(CarriedPicture, a_game_without_its_picture_finds_one_of_that_name_beside_the_game_file)
{
    // A game made on Windows, copied with its picture into one folder.
    StartGame(WritePicture("Lake.png"));
    const TShownGame inOrder = Shown();
    QByteArray text = "[MosavelGame]\r\nColumnsCount=7\r\nRowsCount=7\r\nLightGrid=FALSE\r\n"
                      "PictureTitle=C:\\Users\\Ana\\Pictures\\Lake.png\r\nResultedColumns=7\r\nResultedRows=4\r\n"
                      "MovesCount=1\r\nWrongMoves=0\r\n\r\n";
    const std::string game = WriteFile("Copied.mvg", text);
    NewWindow();
    LoadThroughLastGame(game);
    ASSERT_TRUE(dialogs.errors.empty()) << OnlyReport();
    EXPECT_EQ(form->Game.PictureTitle(), Path("Lake.png"));
    EXPECT_TRUE(form->OriginalPictureImage->Picture() == inOrder.OriginalPixels);
    EXPECT_FALSE(form->Game.CarriedPicture());
}

// The missing picture's name was not in the report: "Failed to load game. There is no such
// file." and nothing else.
TEST_F(CarriedPicture, a_picture_found_nowhere_is_named_in_the_report)
{
    StartPlayedGame(WritePicture("Lake.png"));
    const std::string gone = Path("Gone.png");
    const std::string game = WriteFile("NoPicture.mvg", "[MosavelGame]\r\nColumnsCount=7\r\nRowsCount=7\r\n"
                                                        "PictureTitle=/nowhere/Gone.png\r\nResultedColumns=7\r\n"
                                                        "ResultedRows=4\r\n\r\n");
    const struct {
        const char* name;
        std::function<void()> load;
        std::string description;
        std::string parameter1;
        std::string parameter2;
    } cases[] = {
        {"a picture", [&] { form->LoadGameFromPictureInBackground(gone); }, "Failed to load game.", gone, ""},
        {"the picture reloaded", [&] { form->ReloadCurrentPictureMenuClick(); }, "Failed to load game.", gone, ""},
        {"a game's picture, and the file of its name beside the game", [&] { form->LoadLastGameMenuClick(); },
         "Failed to load last game.", "/nowhere/Gone.png", Path("Gone.png")},
    };
    form->PictureTitle = gone;  // as the options may name it
    form->LastGameTitle = game;
    for (const auto& c : cases) {
        dialogs.errors.clear();
        dialogs.answers = {AnswerCancel};
        const TShownGame before = Shown();
        c.load();
        WaitForLoads(*form);
        ASSERT_EQ(dialogs.errors.size(), 1u) << c.name;
        EXPECT_EQ(dialogs.errors[0].description, c.description) << c.name;
        const std::string& context = dialogs.errors[0].contextText;
        EXPECT_NE(context.find("* Description: \"There is no such file.\""), std::string::npos) << context;
        EXPECT_NE(context.find("* Parameter 1: \"" + c.parameter1 + "\""), std::string::npos) << c.name << context;
        EXPECT_NE(context.find("* Parameter 2: \"" + c.parameter2 + "\""), std::string::npos) << c.name << context;
        ExpectSameGame(before, Shown());
    }
}

TEST_F(CarriedPicture, a_damaged_carried_picture_is_reported_once_and_changes_nothing_on_screen)
{
    const std::string game = SaveCarriedGameAndDeletePicture();
    const QByteArray whole = ReadFile(game);
    const qsizetype data = whole.indexOf("\r\n", whole.indexOf("SHA256=")) + 2;
    QByteArray notBase64 = whole;
    notBase64[data + 5] = '#';
    QByteArray otherBytes = whole;
    otherBytes[data + 5] = otherBytes[data + 5] == 'A' ? 'B' : 'A';
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut short", whole.left(whole.size() - 200)},
        {"not base64", notBase64},
        {"other bytes than its hash", otherBytes},
    };
    StartPlayedGame(WritePicture("Sea.png", 600, 800));
    for (const auto& c : cases) {
        WriteFile("Damaged.mvg", c.bytes);
        dialogs.errors.clear();
        dialogs.answers = {AnswerCancel};
        const TShownGame before = Shown();
        LoadThroughLastGame(Path("Damaged.mvg"));
        ASSERT_EQ(dialogs.errors.size(), 1u) << c.name;
        EXPECT_EQ(dialogs.errors[0].description, "Failed to load file.") << c.name;
        EXPECT_NE(dialogs.errors[0].contextText.find(CarriedPictureText::Damaged), std::string::npos)
            << dialogs.errors[0].contextText;
        form->LastGameTitle = before.LastGameTitle;
        ExpectSameGame(before, Shown());
    }
}

TEST_F(CarriedPicture, a_picture_that_changed_since_it_was_loaded_is_not_carried)
{
    picture = WritePicture("Lake.png");
    StartPlayedGame(picture);
    QImageWriter writer(QString::fromStdString(picture), "png");
    ASSERT_TRUE(writer.write(GradientPicture(600, 800)));
    form->SaveGameDialog->FileName = Path("Changed.mvg");
    // The report comes before the dialog would ask for a name; one that opens is cancelled.
    int dialogsShown = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            ++dialogsShown;
            dialog->reject();
        }
    });
    watch.start();
    form->SaveGameWithPictureMenu->trigger();
    EXPECT_EQ(dialogsShown, 0);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].description, "Failed to save game.");
    EXPECT_NE(dialogs.errors[0].contextText.find(CarriedPictureText::PictureChanged), std::string::npos)
        << dialogs.errors[0].contextText;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("Changed.mvg"))));
    EXPECT_FALSE(form->Game.CarriedPicture());
}

TEST_F(CarriedPicture, the_game_in_progress_resumes_with_its_picture_once_the_file_is_gone)
{
    const std::string game = SaveCarriedGameAndDeletePicture();
    StartProgram();
    LoadThroughLastGame(game);
    ASSERT_TRUE(dialogs.errors.empty()) << OnlyReport();
    // One move more, then the window is gone as a kill would take it.
    const TPieceMap& board = form->Game.Board();
    int from = 0;
    while (board.IsPieceInPlace(from % board.ResultedColumns, from / board.ResultedColumns))
        ++from;
    form->Game.SetDragCell(from % board.ResultedColumns, from / board.ResultedColumns);
    const TMapCell piece = board.Map[from % board.ResultedColumns][from / board.ResultedColumns];
    form->Game.DropPieceOn(piece.PieceColumn, piece.PieceRow);
    form->Resume->WriteNow();
    const TShownGame before = Shown();
    const std::string resumeFile = TResumeKeeper::FilePath();
    EXPECT_FALSE(ReadFile(resumeFile).contains("[MosavelPicture]")) << "the bytes are written once, beside";
    EXPECT_TRUE(ReadFile(resumeFile).contains("[MosavelResumePicture]"));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(ResumePicturePath(resumeFile))));

    form.reset();
    StartProgram();
    ASSERT_TRUE(dialogs.errors.empty()) << OnlyReport();
    ExpectSameGame(before, Shown());
    EXPECT_TRUE(form->Game.CarriedPicture()) << "a save of the resumed game would lose its picture";

    // A game that carries none leaves nothing beside the resume file.
    dialogs.answers = {AnswerCancel};
    StartGame(WritePicture("Sea.png", 600, 800));
    form->RandomizeMenu->trigger();
    form->Resume->WriteNow();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(ResumePicturePath(resumeFile))));
    EXPECT_FALSE(ReadFile(resumeFile).contains("[MosavelResumePicture]"));
}

TEST_F(CarriedPicture, a_resume_file_whose_picture_beside_is_gone_is_set_aside)
{
    const std::string game = SaveCarriedGameAndDeletePicture();
    StartProgram();
    LoadThroughLastGame(game);
    form->Resume->WriteNow();
    form.reset();
    ASSERT_TRUE(QFile::remove(QString::fromStdString(ResumePicturePath(TResumeKeeper::FilePath()))));
    dialogs.errors.clear();
    StartProgram();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].description, "Failed to load game.");
    EXPECT_EQ(form->windowTitle().toStdString(), InitialCaption);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(programDirectory + "Resume-damaged.mvg")));
}

TEST_F(CarriedPicture, a_resized_window_fits_the_carried_picture_anew)
{
    const std::string game = SaveCarriedGameAndDeletePicture();
    NewWindow();
    LoadThroughLastGame(game);
    ASSERT_TRUE(dialogs.errors.empty()) << OnlyReport();
    const QSize before = form->PuzzlePictureImage->size();
    form->ArrangeControlsIn(QRect(0, 0, 1400, 1000));
    form->RefitPicture();
    WaitForLoads(*form);
    ASSERT_TRUE(dialogs.errors.empty()) << OnlyReport();
    EXPECT_NE(form->PuzzlePictureImage->size(), before);
    for (int r = 0; r < form->Game.Board().ResultedRows; ++r)
        for (int c = 0; c < form->Game.Board().ResultedColumns; ++c)
            EXPECT_TRUE(CellShowsItsPiece(c, r)) << c << ", " << r;
}
}  // namespace
}  // namespace GameFileTest

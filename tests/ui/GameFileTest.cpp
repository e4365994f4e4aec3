// Game files: the layout written, what a load restores, files from elsewhere, and files that
// must not harm the game on screen.
#include "GameFileFixture.h"

#include "ui/game/GameTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace GameFileTest {
namespace {

// The words a game file holds for a flag. Written files are compared byte for byte, so the upper
// case matters.
const char* Bool(bool value)
{
    return value ? "TRUE" : "FALSE";
}

// The map of a 7 x 4 board in which cell n shows piece n + 5 (wrapping), mirrored by n.
TMapCell ShiftedCell(int n)
{
    // Cell 0 shows piece 5, which is (5, 0); cell 2 shows piece 7, (0, 1); cell 23 wraps to piece
    // 0. As 5 is not a multiple of 28, no cell shows its own piece, so a map left at its default
    // cannot pass for this one.
    const int piece = (n + 5) % 28;
    // The periods 3 and 2 give all four mirrorings: cell 0 has none, cell 1 both, cell 3 only top
    // to bottom, cell 4 only left to right.
    return {piece % 7, piece / 7, n % 3 == 1, n % 2 == 1};
}

// The four map lines of each of the 28 cells of a 7 x 4 game, as the game writes them.
QByteArray MapLines(const std::function<TMapCell(int)>& cellAt)
{
    // Cells run row by row, n = row * 7 + column, and give 28 * 4 = 112 lines.
    QByteArray lines;
    for (int n = 0; n < 28; ++n) {
        const TMapCell cell = cellAt(n);
        // Each arg() call fills the lowest marker left, so the first one puts n into all four
        // keys. The values hold no percent sign, so a later call cannot mistake them for markers.
        lines += QString("C%1=%2\r\nR%1=%3\r\nFH%1=%4\r\nFV%1=%5\r\n")
                     .arg(n)
                     .arg(cell.PieceColumn)
                     .arg(cell.PieceRow)
                     .arg(Bool(cell.FlipHoriz))
                     .arg(Bool(cell.FlipVert))
                     .toLatin1();
    }
    return lines;
}

// A game file as the game writes it, with lines to add to each section.
QByteArray GameText(const std::string& picture, const QByteArray& settingsExtra = {}, const QByteArray& mapExtra = {})
{
    // These are the bytes the save test expects of the game itself. The hostile-value cases find
    // their lines by this exact text, so a change here must be followed there.
    QByteArray text = "[MosavelGame]\r\nColumnsCount=7\r\nRowsCount=7\r\nLightGrid=FALSE\r\nPictureTitle=";
    text += QByteArray::fromStdString(picture);
    // settingsExtra lands after WrongMoves and before the blank line that ends the section. Each
    // extra must bring its own line ends, or it runs into the next line.
    text += "\r\nResultedColumns=7\r\nResultedRows=4\r\nMovesCount=12\r\nWrongMoves=3\r\n" + settingsExtra + "\r\n[Map]\r\n";
    // mapExtra follows the last map line, inside the [Map] section; the blank line comes after it.
    return text + MapLines(ShiftedCell) + mapExtra + "\r\n";
}

void ExpectShiftedMap(const TPieceMap& board)
{
    // The map is indexed column first, so n = 23 is looked up as Map[2][3].
    for (int n = 0; n < 28; ++n)
        EXPECT_EQ(board.Map[n % 7][n / 7], ShiftedCell(n)) << "cell " << n;
}

bool Contains(const QByteArray& text, const char* part)
{
    return text.contains(part);
}

}  // namespace

// The board is edited to known values, saved and compared with the expected bytes, then loaded
// into a new window and compared with what the first one showed, and at last saved again over
// itself.
TEST_F(GameFile, a_saved_7_by_4_game_has_the_documented_layout_and_loads_back_whole)
{
    const std::string picture = WritePicture("Lake.png");
    StartGame(picture);
    ASSERT_EQ(form->Game.Board().ResultedColumns, 7);
    ASSERT_EQ(form->Game.Board().ResultedRows, 4);
    // The example of the layout: cell 0 shows piece (5, 2) mirrored top to bottom, cell 1
    // piece (0, 3) mirrored both ways; the two pieces' cells show the two displaced ones.
    EditBoard(*form, [](TPieceMap& board) {
        // Two swaps keep every piece on the board exactly once: (0, 0) with (5, 2) and (1, 0) with
        // (0, 3). Four cells are thus displaced, which is the count of remaining pieces expected
        // after the load.
        board.Map[0][0] = {5, 2, false, true};
        board.Map[1][0] = {0, 3, true, true};
        board.Map[5][2] = {0, 0, false, false};
        board.Map[0][3] = {1, 0, true, false};
        board.MovesCount = 12;
        board.WrongMoves = 3;
        board.Modified = true;
    });
    // The edit changes the map, so the board is painted again before Shown takes its pixels; the
    // loaded board is compared with them further down.
    form->DrawAllPieces();
    form->DrawGrids();
    const TShownGame saved = Shown();

    const std::string game = Path("Lake.mvg");
    form->SaveGameTo(game);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(form->Game.Board().Modified);
    EXPECT_EQ(form->LastGameTitle, game);

    QByteArray expected = "[MosavelGame]\r\nColumnsCount=7\r\nRowsCount=7\r\nLightGrid=FALSE\r\nPictureTitle=" +
                          QByteArray::fromStdString(picture) +
                          "\r\nResultedColumns=7\r\nResultedRows=4\r\nMovesCount=12\r\nWrongMoves=3\r\n\r\n[Map]\r\n";
    // The map lines come from the board on screen before the save, in row order: cell (5, 2) is n
    // = 19 and cell (0, 3) is n = 21.
    expected += MapLines([&](int n) { return saved.Board.Map[n % 7][n / 7]; });
    expected += "\r\n";
    const QByteArray written = ReadFile(game);
    EXPECT_EQ(written, expected);
    // Nine lines of the settings with their heading, a blank one, the [Map] heading, 112 map lines
    // and the closing blank one: 9 + 1 + 1 + 112 + 1 = 124.
    EXPECT_EQ(written.count("\r\n"), 124);
    EXPECT_TRUE(written.startsWith("[MosavelGame]\r\nColumnsCount=7\r\nRowsCount=7\r\nLightGrid=FALSE\r\n"));
    EXPECT_TRUE(Contains(written, "\r\n[Map]\r\nC0=5\r\nR0=2\r\nFH0=FALSE\r\nFV0=TRUE\r\nC1=0\r\nR1=3\r\nFH1=TRUE\r\nFV1=TRUE\r\n"));

    // The new window knows nothing of the edited board, so what it shows after the load was read
    // from the file.
    NewWindow();
    LoadThroughLastGame(game);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    EXPECT_TRUE(dialogs.boxes.empty());
    const TShownGame loaded = Shown();
    EXPECT_EQ(loaded.Board.ResultedColumns, 7);
    EXPECT_EQ(loaded.Board.ResultedRows, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(loaded.Board.Map[c][r], saved.Board.Map[c][r]) << "cell " << c << ", " << r;
    EXPECT_EQ(loaded.Board.MovesCount, 12);
    EXPECT_EQ(loaded.Board.WrongMoves, 3);
    EXPECT_EQ(loaded.PictureTitle, picture);
    EXPECT_EQ(loaded.LastGameTitle, game);
    EXPECT_EQ(form->SaveGameDialog->FileName, game);
    EXPECT_EQ(form->LoadGameDialog->FileName, game);
    EXPECT_EQ(loaded.Caption.toStdString(), "Mosavel - " + game);
    EXPECT_EQ(loaded.Tips.toStdString(), PlayTip);
    EXPECT_EQ(loaded.MovesText, "You have made 12 moves.");
    EXPECT_EQ(loaded.WrongMovesText, "You have made 3 wrong moves.");
    EXPECT_EQ(loaded.RemainingText, "There are 4 pieces remaining to be placed correctly.");
    // The images are compared inside EXPECT_TRUE because a failed EXPECT_EQ would print the bytes
    // of the QImage objects, which tell nothing about the pictures.
    EXPECT_TRUE(loaded.BoardPixels == saved.BoardPixels) << "the loaded board looks other than the saved one";
    EXPECT_TRUE(loaded.OriginalPixels == saved.OriginalPixels);
    EXPECT_TRUE(loaded.BoardVisible && loaded.OriginalVisible);

    // Saved again over itself, after the overwrite question, the file stays byte for byte.
    form->SaveGameTo(game);
    // No box had appeared up to the load, so the single one here belongs to this save.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "File \"" + game + "\"already exists.\r\nOverwrite it?");
    EXPECT_EQ(ReadFile(game), expected);
}

TEST_F(GameFile, a_picture_load_names_the_game_after_the_picture_and_ctrl_z_loads_the_last_game)
{
    const std::string picture = WritePicture("Lake.png");
    StartGame(picture);
    // The suggested name takes the picture's base name but the games folder, not the folder the
    // picture lies in.
    EXPECT_EQ(form->SaveGameDialog->FileName, GetGamesFolder() + "Lake.mvg");
    EXPECT_EQ(form->LoadGameDialog->FileName, GetGamesFolder() + "Lake.mvg");
    const std::string game = WriteFile("Last.mvg", GameText(picture));
    // Setting the title stands for a game loaded or saved earlier; the menu item loads whatever
    // file it names.
    form->LastGameTitle = game;
    EXPECT_EQ(form->LoadLastGameMenu->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    form->LoadLastGameMenu->trigger();
    // The load goes on in the background after the trigger returns, so the board may be checked
    // only after this wait.
    WaitForLoads(*form);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    ExpectShiftedMap(form->Game.Board());
    EXPECT_EQ(form->LoadGameDialog->FileName, game);
}

TEST_F(GameFile, a_file_from_windows_whose_picture_is_missing_leaves_the_game_on_screen)
{
    StartPlayedGame(WritePicture("Lake.png"));
    // Keys and headings in mixed case, comments, an unknown key and an unknown section are all
    // things the loader must accept. That leaves the picture's path as the one reason for the load
    // to fail.
    QByteArray windows = "; Saved by Mosavel\r\n[mosavelgame]\r\ncolumnscount=7\r\nROWSCOUNT=7\r\nLightGrid=TRUE\r\n"
                         "PictureTitle=C:\\Pics\\Lake.jpg\r\nresultedcolumns=7\r\nResultedRows=4\r\n"
                         "MovesCount=12\r\nWrongMoves=3\r\nPlayer=Anna\r\n\r\n[MAP]\r\n; the pieces\r\n";
    // Each piece is shown one column to the left of its own, wrapping within the row: cell 0 shows
    // (1, 0) and cell 6 shows (0, 0).
    for (int n = 0; n < 28; ++n)
        windows += QString("c%1=%2\r\nr%1=%3\r\nfh%1=FALSE\r\nfv%1=TRUE\r\n").arg(n).arg((n + 1) % 7).arg(n / 7).toLatin1();
    windows += "\r\n[Scores]\r\nBest=40\r\n\r\n";
    const std::string game = WriteFile("Windows.mvg", windows);

    form->LastGameTitle = game;
    // Taken after LastGameTitle is set, since the title is part of what is compared; taken
    // earlier, the test's own assignment would count as a change.
    const TShownGame before = Shown();
    dialogs.answers = {AnswerCancel};  // do not save the game on screen
    form->LoadLastGameMenuClick();
    WaitForLoads(*form);

    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes[0].text, SaveModifiedGameQuestion);
    // Exactly one report, the one for the picture: a complaint about a comment, a key's case or
    // the extra section would raise the count.
    ASSERT_EQ(dialogs.errors.size(), 1u) << "the file's form was complained about";
    EXPECT_EQ(dialogs.errors[0].description, "Failed to load last game.");
    EXPECT_NE(dialogs.errors[0].contextText.find("* Description: \"There is no such file.\""), std::string::npos)
        << dialogs.errors[0].contextText;
    ExpectSameGame(before, Shown());
}

TEST_F(GameFile, extra_keys_and_sections_survive_a_later_save_and_comments_are_dropped)
{
    const std::string picture = WritePicture("Lake.png");
    // The player's line joins the settings and the comment joins the map, so one section that is
    // kept and one that is rewritten both carry something extra.
    QByteArray text = GameText(picture, "Player=Anna\r\n", "; the pieces\r\n");
    text.replace("ColumnsCount=7", "columnscount=7");
    // A comment before the first heading and a section behind the map complete the file. Here
    // [Scores] follows [Map]; after the save the order is reversed.
    text = "; Saved by Mosavel\r\n" + text + "[Scores]\r\nBest=40\r\n\r\n";
    const std::string game = WriteFile("Extra.mvg", text);

    LoadThroughLastGame(game);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    ExpectShiftedMap(form->Game.Board());

    form->SaveGameTo(game);  // the overwrite question is answered OK
    const QByteArray written = ReadFile(game);
    EXPECT_TRUE(Contains(written, "[Scores]\r\nBest=40\r\n\r\n"));
    EXPECT_TRUE(Contains(written, "WrongMoves=3\r\nPlayer=Anna\r\n\r\n"));
    // The map is written anew, after every other section.
    EXPECT_TRUE(Contains(written, "\r\n[Map]\r\nC0=5\r\nR0=0\r\n"));
    EXPECT_GT(written.indexOf("[Map]"), written.indexOf("[Scores]"));
    // The file was read with the key in lower case, and the save writes it in the game's own
    // spelling. The heading at the very start shows that the comment above it is gone.
    EXPECT_TRUE(written.startsWith("[MosavelGame]\r\nColumnsCount=7\r\n")) << written.left(40).toStdString();
    // Covers both comments, the one at the top and the one in the map.
    EXPECT_FALSE(Contains(written, ";"));
}

// Until a game loaded in the background is on show, the games' list keeps the file of the game
// on show: a save meanwhile writes that game's sections, and of two loads in a row the second
// keeps its own file's.
TEST_F(GameFile, a_game_loaded_in_the_background_takes_its_files_sections_only_once_on_show)
{
    const std::string picture = WritePicture("Lake.png");
    // GameText ends with a blank line, so the added section starts cleanly after the map. Its name
    // tells later which file's sections a save has written.
    const std::string first = WriteFile("First.mvg", GameText(picture) + "[First]\r\nKept=1\r\n\r\n");
    const std::string second = WriteFile("Second.mvg", GameText(picture) + "[Second]\r\nKept=2\r\n\r\n");
    const std::string copy = Path("Copy.mvg");

    form->LoadGameFromInBackground(first, "test", "Failed to load game.");
    // Started before the first load is waited for, so two loads are under way and the later one
    // must win.
    form->LoadGameFromInBackground(second, "test", "Failed to load game.");
    ASSERT_TRUE(WaitForLoads(*form));
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    EXPECT_EQ(form->LastGameTitle, second);
    // The saved copy is the probe: the sections kept for the game on show can be seen in what a
    // save writes.
    form->SaveGameTo(copy);
    QByteArray written = ReadFile(copy);
    EXPECT_TRUE(Contains(written, "[Second]\r\nKept=2\r\n")) << written.toStdString();
    EXPECT_FALSE(Contains(written, "[First]"));

    form->LoadGameFromInBackground(first, "test", "Failed to load game.");
    // The save below proves something only while the load is still pending, so the test stops here
    // if it has already finished.
    ASSERT_TRUE(form->LoadingPicture());
    const std::string during = Path("During.mvg");
    form->SaveGameTo(during);
    written = ReadFile(during);
    EXPECT_TRUE(Contains(written, "[Second]\r\nKept=2\r\n")) << written.toStdString();
    EXPECT_FALSE(Contains(written, "[First]"));

    ASSERT_TRUE(WaitForLoads(*form));
    EXPECT_EQ(form->LastGameTitle, first);
    form->SaveGameTo(copy);  // the overwrite question is answered OK
    written = ReadFile(copy);
    EXPECT_TRUE(Contains(written, "[First]\r\nKept=1\r\n")) << written.toStdString();
    EXPECT_FALSE(Contains(written, "[Second]"));
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(GameFile, the_question_comes_before_the_file_replaces_a_modified_game)
{
    StartPlayedGame(WritePicture("Lake.png"));
    // A copy, because the board in the form is replaced by the load before the comparison.
    const TPieceMap played = form->Game.Board();
    const std::string game = WriteFile("Other.mvg", GameText(WritePicture("Other.png")));
    const std::string previous = Path("Previous.mvg");

    dialogs.answers = {AnswerOk};
    form->SaveGameDialog->FileName = previous;
    // The load blocks in the save dialog, so the click must be queued beforehand; the timer fires
    // in the dialog's own event loop. With the form as its context, the call is dropped if the
    // form goes first.
    QTimer::singleShot(0, form.get(), [this, previous] {
        QFileDialog* dialog = form->SaveGameDialog->Dialog();
        dialog->selectFile(QString::fromStdString(previous));
        // QFileDialog declares accept() protected, while QDialog has it public. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();  // as the Save button does
    });
    LoadThroughLastGame(game);

    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    // What was saved is the game that was on screen, not the file's.
    const QByteArray saved = ReadFile(previous);
    const TMapCell& first = played.Map[0][0];
    // The first cell and the count of moves serve as marks of the played game: GameText would give
    // C0=5, R0=0 and 12 moves.
    EXPECT_TRUE(Contains(saved, QString("\r\nC0=%1\r\nR0=%2\r\n").arg(first.PieceColumn).arg(first.PieceRow).toLatin1()));
    EXPECT_TRUE(Contains(saved, QString("MovesCount=%1\r\n").arg(played.MovesCount).toLatin1()));
    ExpectShiftedMap(form->Game.Board());
    EXPECT_FALSE(form->Game.Board().Modified);  // cleared by that save
    EXPECT_EQ(form->LastGameTitle, game);
}

TEST_F(GameFile, a_file_without_a_map_shows_every_piece_in_its_own_cell)
{
    const std::string picture = WritePicture("Lake.png");
    // The shuffled game comes first, so a load that merely left the old map in place would fail
    // the check of the cells.
    StartPlayedGame(picture);
    QByteArray text = GameText(picture);
    // Cuts off the heading with everything after it; the settings remain complete, including the
    // size of 7 x 4.
    text.truncate(text.indexOf("[Map]"));
    const std::string game = WriteFile("NoMap.mvg", text);

    dialogs.answers = {AnswerCancel};
    LoadThroughLastGame(game);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 7; ++c) {
            EXPECT_EQ(form->Game.Board().Map[c][r], (TMapCell{c, r, false, false})) << c << ", " << r;
            EXPECT_TRUE(CellShowsItsPiece(c, r));
        }
    EXPECT_EQ(form->RemainingCountLabel->text().toStdString(), SolvedText);
}

// Each name gets the same valid contents, so the name alone decides. A refused name is passed over
// silently: no question, no report and no change.
TEST_F(GameFile, only_names_with_the_game_extension_in_any_case_are_loaded)
{
    const std::string picture = WritePicture("Lake.png");
    StartPlayedGame(picture);
    struct Case {
        const char* name;
        bool loads;
    } cases[] = {{"Game.MVG", true}, {"Game.Mvg", true}, {"Game.mvg.txt", false}, {"Game", false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        NewWindow();
        StartPlayedGame(picture);
        // Drops boxes from starting the game, so that the check for no question counts this load
        // alone.
        dialogs.boxes.clear();
        const std::string game = WriteFile(test.name, GameText(picture));
        form->LastGameTitle = game;
        const TShownGame before = Shown();
        // A loaded file uses this answer for the question about the modified game; for a refused
        // name it stays unused. Assigning the list anew keeps a leftover answer out of the next
        // round.
        dialogs.answers = {AnswerCancel};
        form->LoadLastGameMenuClick();
        WaitForLoads(*form);
        EXPECT_TRUE(dialogs.errors.empty());
        if (test.loads) {
            ExpectShiftedMap(form->Game.Board());
            EXPECT_EQ(form->windowTitle().toStdString(), "Mosavel - " + game);
        } else {
            EXPECT_TRUE(dialogs.boxes.empty()) << "a question for a file that is no game";
            ExpectSameGame(before, Shown());
        }
    }
}

TEST_F(GameFile, only_a_save_that_was_written_clears_modified)
{
    StartPlayedGame(WritePicture("Lake.png"));
    const std::string taken = WriteFile("Taken.mvg", "old");
    // Kept to show that neither the cancelled save nor the failed one changes which game counts as
    // the last.
    const std::string lastGame = form->LastGameTitle;

    dialogs.answers = {AnswerCancel};  // do not overwrite
    form->SaveGameTo(taken);
    EXPECT_TRUE(form->Game.Board().Modified);
    EXPECT_EQ(ReadFile(taken), "old");
    EXPECT_EQ(form->LastGameTitle, lastGame);

    // The folder does not exist, so the file cannot be created and the save fails without any
    // question.
    form->SaveGameTo(Path("no such folder/Game.mvg"));
    // One description in all, so the cancelled save before it reported nothing: cancelling is not
    // an error.
    EXPECT_EQ(dialogs.ErrorDescriptions(), std::vector<std::string>{"Failed to save file."});
    EXPECT_TRUE(form->Game.Board().Modified);
    EXPECT_EQ(form->LastGameTitle, lastGame);

    // Closing asks again.
    dialogs.boxes.clear();
    dialogs.answers = {AnswerCancel};
    form->FormCloseQuery();
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes[0].text, SaveModifiedGameQuestion);
}

TEST_F(GameFile, a_game_saved_on_a_screen_of_another_size_shows_its_stored_board)
{
    const std::string picture = WritePicture("Lake.png");
    StartPlayedGame(picture);
    ASSERT_EQ(form->Game.Board().ResultedRows, 4);
    // Copied, as the window that owns this board is destroyed before the comparison.
    const TPieceMap saved = form->Game.Board();
    const std::string game = Path("Small screen.mvg");
    form->SaveGameTo(game);

    // Here the same picture gives 7 x 6; that board is played first, so that its cells
    // beyond the stored region hold pieces of their own.
    NewWindow(QRect(0, 0, 1600, 900));
    StartPlayedGame(picture);
    ASSERT_EQ(form->Game.Board().ResultedRows, 6);
    dialogs.answers = {AnswerCancel};
    LoadThroughLastGame(game);

    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    EXPECT_EQ(form->Game.Board().ResultedColumns, 7);
    EXPECT_EQ(form->Game.Board().ResultedRows, 4);
    // The board's picture must match the stored 4 rows, not the 6 that this work area would give.
    EXPECT_EQ(form->PuzzlePictureImage->width(), 7 * form->PieceWidth);
    EXPECT_EQ(form->PuzzlePictureImage->height(), 4 * form->PieceHeight);
    EXPECT_EQ(form->BackupPictureImage->size(), form->PuzzlePictureImage->size());
    // A whole number of pixels for each cell: the sides must divide evenly by the 7 columns and 4
    // rows of the stored board.
    EXPECT_EQ(form->OriginalPictureImage->width() % 7, 0);
    EXPECT_EQ(form->OriginalPictureImage->height() % 4, 0);
    // The board's place counts as well as its size: its right and lower edges must stay within the
    // group box.
    EXPECT_LE(form->PuzzlePictureImage->x() + form->PuzzlePictureImage->width(), form->PuzzlePictureGroupBox->width());
    EXPECT_LE(form->PuzzlePictureImage->y() + form->PuzzlePictureImage->height(),
              form->PuzzlePictureGroupBox->height());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 7; ++c) {
            EXPECT_EQ(form->Game.Board().Map[c][r], saved.Map[c][r]);
            EXPECT_TRUE(CellShowsItsPiece(c, r)) << "cell " << c << ", " << r;
        }
    // Pieces left over in rows 4 and 5 from the game played before must not be counted.
    EXPECT_EQ(form->Game.Board().GetRemainingCount(), saved.GetRemainingCount());
}

TEST_F(GameFile, a_picture_that_cannot_be_decoded_leaves_the_game_on_screen)
{
    StartPlayedGame(WritePicture("Lake.png"));
    // The signature of a PNG file followed by filler instead of chunks: the format can be
    // recognised, but there is no image to decode. The game file naming it is valid, so the
    // failure comes late, from the picture.
    QByteArray broken = "\x89PNG\r\n\x1a\n";
    broken += QByteArray(4000, 'x');
    const std::string game = WriteFile("Broken.mvg", GameText(WriteFile("Broken.png", broken)));
    form->LastGameTitle = game;
    const TShownGame before = Shown();
    dialogs.answers = {AnswerCancel};
    form->LoadLastGameMenuClick();
    WaitForLoads(*form);
    EXPECT_EQ(dialogs.ErrorDescriptions(), std::vector<std::string>{"Failed to load last game."});
    ExpectSameGame(before, Shown());
    // The board still plays: a drop repaints from the restored backup.
    form->Game.SetDragCell(0, 0);
    // Cells (0, 0) and (1, 0) are the two ends of this move, so both are compared with the map
    // afterwards.
    form->Game.DropPieceOn(1, 0);
    EXPECT_TRUE(CellShowsItsPiece(0, 0));
    EXPECT_TRUE(CellShowsItsPiece(1, 0));
}

// Files that are no game, or games with hostile values, where the game on screen must stay.
TEST_F(GameFile, hostile_files_leave_the_game_on_screen)
{
    const std::string picture = WritePicture("Lake.png");
    // The seed is fixed and the standard prescribes the generator's sequence, so the same bytes
    // are tested on every run.
    std::mt19937 random(1);
    QByteArray garbage(65536, '\0');
    for (char& byte : garbage)
        byte = char(random());
    // The folders, links and pipes carry the right extensions, so they get past the check of the
    // name and are refused for what they are.
    QDir(folder.path()).mkdir("Folder.png");
    QDir(folder.path()).mkdir("Folder.mvg");
    // Reading /dev/zero never reaches an end, so a loader that read the whole file would not come
    // back.
    ASSERT_EQ(symlink("/dev/zero", Path("Zero.png").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", Path("Zero.mvg").c_str()), 0);
    // Opening a pipe for reading normally waits for a writer, and the test has none; an unguarded
    // open would hang the test.
    ASSERT_EQ(mkfifo(Path("Pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(Path("Pipe.mvg").c_str(), 0600), 0);

    // reports holds the descriptions shown to the player, reason the more exact cause within the
    // context text. The same description can thus stand for different causes.
    struct Case {
        const char* name;
        std::string game;
        std::vector<std::string> reports;
        const char* reason;
    } cases[] = {
        {"binary garbage", WriteFile("Garbage.mvg", garbage), {"Failed to load file."}, "The file holds no game."},
        {"an empty file", WriteFile("Empty.mvg", {}), {"Failed to load file."}, "The file holds no game."},
        {"a picture path naming a directory", WriteFile("Dir.mvg", GameText(Path("Folder.png"))),
         {"Failed to load last game."}, "The picture file cannot be opened."},
        {"a picture path naming a device", WriteFile("Device.mvg", GameText("/dev/zero")),
         {"Failed to load last game."}, "The file is not a picture of a known format."},
        {"a picture linked to a device", WriteFile("Linked.mvg", GameText(Path("Zero.png"))),
         {"Failed to load last game."}, "The picture file cannot be opened."},
        {"a picture path naming a pipe", WriteFile("Piped.mvg", GameText(Path("Pipe.png"))),
         {"Failed to load last game."}, "The picture file cannot be opened."},
        {"a game file naming a directory", Path("Folder.mvg"), {"Failed to load last game."}, "There is no such file"},
        {"a game file linked to a device", Path("Zero.mvg"), {"Failed to load last game."}, "There is no such file"},
        {"a game file that is a pipe", Path("Pipe.mvg"), {"Failed to load last game."}, "There is no such file"},
        {"a game file that is missing", Path("Missing.mvg"), {"Failed to load last game."}, "There is no such file"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        NewWindow();
        StartPlayedGame(picture);
        dialogs.boxes.clear();
        form->LastGameTitle = test.game;
        const TShownGame before = Shown();
        dialogs.answers = {AnswerCancel};
        form->LoadLastGameMenuClick();
        WaitForLoads(*form);
        EXPECT_EQ(dialogs.ErrorDescriptions(), test.reports);
        if (!dialogs.errors.empty()) {
            const std::string& context = dialogs.errors.back().contextText;
            // The closing quote and line end are part of the search, so the reason must be the
            // whole description and not just its beginning.
            EXPECT_NE(context.find(std::string("* Description: \"") + test.reason + "\"\r\n"), std::string::npos)
                << context;
            // Compared as strings, since == on two char pointers would compare addresses. In these
            // cases the report must also name the game file, so that the player knows which one is
            // meant.
            if (std::string(test.reason) == "There is no such file") {
                EXPECT_NE(context.find("* Parameter 1: \"" + test.game + "\"\r\n"), std::string::npos) << context;
            }
        }
        ExpectSameGame(before, Shown());
        // Cleared so that the next round counts its own reports.
        dialogs.errors.clear();
    }
}

TEST_F(GameFile, a_file_of_100_megabytes_leaves_the_game_on_screen)
{
    StartPlayedGame(WritePicture("Lake.png"));
    // 100 bytes a line, 10000 lines a block and 100 blocks make 100,000,000 bytes, while the test
    // itself holds about one megabyte.
    const QByteArray line = QByteArray(99, 'x') + "\n";
    const std::string game = Path("Huge.mvg");
    {
        // The inner scope closes the file before the load, so that buffered bytes are on disk by
        // then.
        QFile file(QString::fromStdString(game));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray block = line.repeated(10000);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(file.write(block), block.size());
    }
    form->LastGameTitle = game;
    const TShownGame before = Shown();
    dialogs.answers = {AnswerCancel};
    form->LoadLastGameMenuClick();
    WaitForLoads(*form);
    EXPECT_EQ(dialogs.ErrorDescriptions(), std::vector<std::string>{"Failed to load file."});
    ExpectSameGame(before, Shown());
}

// Hostile values in a game file: each is reported once and replaced by its default, and the
// board that loads is whole.
TEST_F(GameFile, values_outside_their_limits_are_reported_once_and_keep_their_defaults)
{
    const std::string picture = WritePicture("Lake.png");
    // Each case swaps one passage of a valid file. On a 7 x 4 board, columns run from 0 to 6 and
    // rows from 0 to 3, so C0=7, R0=-1 and R1=4 lie just outside. RowsCount=31 is one above the
    // limit of 30. The two huge sizes together give a single report.
    struct Case {
        const char* name;
        QByteArray from;
        QByteArray to;
        int reports;
        const char* report;
    } cases[] = {
        {"pieces outside the board", "C0=5\r\nR0=0\r\n", "C0=7\r\nR0=-1\r\n", 2, "Invalid limits."},
        {"a piece row beyond the board", "R1=0\r\n", "R1=4\r\n", 1, "Invalid limits."},
        {"negative counts", "MovesCount=12\r\nWrongMoves=3\r\n", "MovesCount=-1\r\nWrongMoves=-2147483648\r\n", 2,
         "Invalid limits."},
        {"huge counts", "ResultedColumns=7\r\nResultedRows=4\r\n", "ResultedColumns=2147483647\r\nResultedRows=99999999999\r\n",
         1, "Invalid limits."},
        {"grid counts out of range", "ColumnsCount=7\r\nRowsCount=7\r\n", "ColumnsCount=-7\r\nRowsCount=31\r\n", 2,
         "Invalid limits."},
        {"a picture title of 10000 characters", QByteArray("PictureTitle=") + QByteArray::fromStdString(picture),
         "PictureTitle=" + QByteArray(10000, 'p') + ".png", 1, "Invalid length."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        NewWindow();
        StartPlayedGame(picture);
        dialogs.boxes.clear();
        QByteArray text = GameText(picture);
        // A passage that no longer occurs in GameText would leave the file valid and the case
        // empty; this stops the test instead.
        ASSERT_TRUE(text.contains(test.from));
        text.replace(test.from, test.to);
        const std::string game = WriteFile("Hostile.mvg", text);
        dialogs.answers = {AnswerCancel};
        LoadThroughLastGame(game);

        ASSERT_EQ(dialogs.errors.size(), size_t(test.reports));
        for (const ShownError& error : dialogs.errors)
            EXPECT_EQ(error.description, test.report);
        const TPieceMap& board = form->Game.Board();
        EXPECT_GE(board.ColumnsCount, 5);
        EXPECT_LE(board.ColumnsCount, 30);
        EXPECT_GE(board.RowsCount, 5);
        EXPECT_LE(board.RowsCount, 30);
        EXPECT_GE(board.MovesCount, 0);
        EXPECT_GE(board.WrongMoves, 0);
        // Holds for the overlong title too: it is dropped, and the game played before had this
        // same picture.
        EXPECT_EQ(form->PictureTitle, picture);
        EXPECT_EQ(form->PuzzlePictureImage->width(), board.ResultedColumns * form->PieceWidth);
        EXPECT_EQ(form->PuzzlePictureImage->height(), board.ResultedRows * form->PieceHeight);
        for (int r = 0; r < board.ResultedRows; ++r)
            for (int c = 0; c < board.ResultedColumns; ++c) {
                const TMapCell& cell = board.Map[c][r];
                // The range is asserted before CellShowsItsPiece is called, because that check
                // goes by the piece the map names.
                ASSERT_TRUE(cell.PieceColumn >= 0 && cell.PieceColumn < board.ResultedColumns);
                ASSERT_TRUE(cell.PieceRow >= 0 && cell.PieceRow < board.ResultedRows);
                EXPECT_TRUE(CellShowsItsPiece(c, r)) << "cell " << c << ", " << r;
            }
        dialogs.errors.clear();
    }
}

}  // namespace GameFileTest

namespace GameFileTest {

// A picture in a folder of 120 Cyrillic letters has a path of 296 bytes: the game that saves
// it loads again, and the options that name it read at the next start without a report.
TEST_F(GameFile, a_game_in_a_folder_of_long_letters_saves_loads_and_starts_again)
{
    // Each letter takes two bytes in UTF-8, so the folder's name alone is 240 bytes.
    const QString cyrillic = QString(120, QChar(0x0416));
    ASSERT_TRUE(QDir(folder.path()).mkdir(cyrillic));
    const std::string picture = WritePicture(cyrillic + "/Lake.png");
    // The length depends on where the temporary folder lies; this makes sure that the path is long
    // enough for the test to mean something.
    ASSERT_GT(picture.size(), 259u);
    StartPlayedGame(picture);
    const TPieceMap played = form->Game.Board();
    const std::string game = Path(cyrillic + "/Lake.mvg");
    form->SaveGameTo(game);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    form->LoadOptions();     // none yet: the settings stay
    form->FormCloseQuery();  // writes the options, naming the picture and the game

    // The titles checked below can come only from the options file, since the new window has
    // loaded no game.
    NewWindow();
    form->LoadOptions();
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    EXPECT_EQ(form->PictureTitle, picture);
    EXPECT_EQ(form->LastGameTitle, game);
    // LastGameTitle is not set by hand here: the name goes through the options file and back
    // before it is used to open the game.
    form->LoadLastGameMenuClick();
    WaitForLoads(*form);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    for (int r = 0; r < played.ResultedRows; ++r)
        for (int c = 0; c < played.ResultedColumns; ++c)
            EXPECT_EQ(form->Game.Board().Map[c][r], played.Map[c][r]);
}

// A name with a line break would not read back from a game file (and could write keys of its
// own into it): such a picture or game is refused before anything changes.
TEST_F(GameFile, a_name_with_a_line_break_is_refused_and_the_game_stays)
{
    const std::string picture = WritePicture("Lake.png");
    StartPlayedGame(picture);
    // Written as a title, this name would break into three lines: the first part of the path, a
    // [Map] heading and a key C0 with the value 3.png.
    const std::string brokenPicture = WritePicture("Lake\n[Map]\nC0=3.png");
    // The contents are a valid game, so the refusal can come only from the line break in the name.
    const std::string brokenGame = WriteFile("Game\n.mvg", GameText(picture));
    const TShownGame before = Shown();
    // One answer for each of the two attempts, should the question about the modified game come
    // up.
    dialogs.answers = {AnswerCancel, AnswerCancel};
    form->LoadGameFromPicture(brokenPicture);
    form->LastGameTitle = brokenGame;
    form->LoadLastGameMenuClick();
    WaitForLoads(*form);
    // The test itself put the broken name here, so it is taken back before the comparison, which
    // includes LastGameTitle.
    form->LastGameTitle = before.LastGameTitle;
    EXPECT_EQ(dialogs.ErrorDescriptions(), (std::vector<std::string>{"Failed to load game.", "Failed to load last game."}));
    for (const ShownError& error : dialogs.errors)
        EXPECT_NE(error.contextText.find(GameRecordText::CannotStoreName), std::string::npos) << error.contextText;
    ExpectSameGame(before, Shown());
}

}  // namespace GameFileTest

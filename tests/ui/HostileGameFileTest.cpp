// Game files that no game wrote, loaded by the game window as Load last game does: full of
// zero bytes, cut by one, behind ten thousand sections, with lines of a megabyte, with every
// number out of its limits. Each gets the designed reports and nothing else: a file that
// holds no game leaves the game on screen, any other loads with every value within its
// limits. (Binary garbage, empty files, devices, pipes and a hundred megabytes are in
// GameFileTest.cpp.)
#include "GameFileFixture.h"

#include <QComboBox>

#include <algorithm>
#include <string>
#include <vector>

namespace GameFileTest {
namespace {
const QByteArray Crlf = "\r\n";

QByteArray Settings(const std::string& picture)
{
    return "[MosavelGame]\r\nColumnsCount=7\r\nRowsCount=7\r\nPictureTitle=" + QByteArray::fromStdString(picture) +
           "\r\nResultedColumns=7\r\nResultedRows=4\r\nMovesCount=12\r\nWrongMoves=3\r\n\r\n";
}

// The map of the 7 x 4 board with every cell showing the piece to its right, the last of a
// row the first of it.
QByteArray RotatedMap(int cells = 28)
{
    QByteArray map = "[Map]\r\n";
    for (int n = 0; n < cells; ++n)
        map += "C" + QByteArray::number(n) + "=" + QByteArray::number((n % 7 + 1) % 7) + "\r\nR" +
               QByteArray::number(n) + "=" + QByteArray::number(n / 7) + "\r\n";
    return map + Crlf;
}

class HostileGameFile : public GameFile {
protected:
    std::vector<std::string> LoadReports(const QByteArray& bytes)
    {
        dialogs.errors.clear();
        dialogs.answers = {AnswerCancel};  // a modified game on screen is not saved first
        LoadThroughLastGame(WriteFile("Hostile.mvg", bytes));
        return dialogs.ErrorDescriptions();
    }

    bool CellShows(int column, int row, int pieceColumn, int pieceRow) const
    {
        const TMapCell& cell = form->Game.Board().Map[column][row];
        return cell.PieceColumn == pieceColumn && cell.PieceRow == pieceRow;
    }
};
}  // namespace

TEST_F(HostileGameFile, zero_bytes_hold_no_game_and_leave_the_game_on_screen)
{
    StartPlayedGame(WritePicture("Lake.png"));
    form->LastGameTitle = Path("Hostile.mvg");  // as the load sets it, so that only the load differs
    const TShownGame before = Shown();
    EXPECT_EQ(LoadReports(QByteArray(1024 * 1024, '\0')), std::vector<std::string>{"Failed to load file."});
    EXPECT_NE(dialogs.errors.back().contextText.find("\"The file holds no game.\""), std::string::npos);
    ExpectSameGame(before, Shown());
}

TEST_F(HostileGameFile, a_zero_byte_ends_the_game_where_it_stands)
{
    const std::string picture = WritePicture("Lake.png");
    StartGame(picture);
    QByteArray bytes = Settings(picture) + RotatedMap();
    bytes.insert(bytes.indexOf("C10="), QByteArray(3, '\0'));
    EXPECT_TRUE(LoadReports(bytes).empty());
    EXPECT_EQ(form->Game.Board().MovesCount, 12);
    EXPECT_TRUE(CellShows(9 % 7, 9 / 7, 3, 1));   // before the zero byte: as the file says
    EXPECT_TRUE(CellShows(10 % 7, 10 / 7, 3, 1)); // after it: its own piece
    EXPECT_TRUE(CellShows(6, 3, 6, 3));
}

TEST_F(HostileGameFile, ten_thousand_sections_before_the_game_change_nothing)
{
    const std::string picture = WritePicture("Lake.png");
    StartGame(picture);
    QByteArray bytes;
    for (int n = 0; n < 10000; ++n)
        bytes += "[Section" + QByteArray::number(n) + "]\r\nKey=" + QByteArray::number(n) + "\r\n\r\n";
    bytes += Settings(picture) + RotatedMap();
    // Later copies of the game's sections are never read.
    for (int n = 0; n < 100; ++n)
        bytes += "[MosavelGame]\r\nMovesCount=99\r\n\r\n[Map]\r\nC0=6\r\n\r\n";
    EXPECT_TRUE(LoadReports(bytes).empty());
    EXPECT_EQ(form->Game.Board().MovesCount, 12);
    EXPECT_EQ(form->Game.Board().ResultedColumns, 7);
    EXPECT_EQ(form->Game.Board().ResultedRows, 4);
    EXPECT_TRUE(CellShows(0, 0, 1, 0));
    EXPECT_TRUE(CellShows(6, 3, 0, 3));
}

TEST_F(HostileGameFile, megabyte_lines_are_refused_once_and_the_rest_loads)
{
    const std::string picture = WritePicture("Lake.png");
    StartGame(picture);
    const QByteArray megabyte(1024 * 1024, 'x');
    QByteArray bytes = Settings(picture);
    bytes.replace("PictureTitle=", megabyte + "=1\r\nPictureTitle=" + megabyte + "\r\nPictureTitle=");
    bytes += "[" + megabyte + "]\r\n" + megabyte + "\r\n\r\n" + RotatedMap();
    EXPECT_EQ(LoadReports(bytes), std::vector<std::string>{"Invalid length."});
    EXPECT_NE(dialogs.errors.back().contextText.find("* Parameter 2: \"PictureTitle\""), std::string::npos);
    // The title keeps the picture on screen, which is the one the game names anyway.
    EXPECT_EQ(form->PictureTitle, picture);
    EXPECT_EQ(form->Game.Board().MovesCount, 12);
    EXPECT_TRUE(CellShows(0, 0, 1, 0));
}

TEST_F(HostileGameFile, every_number_out_of_its_limits_is_reported_once_and_keeps_its_default)
{
    const std::string picture = WritePicture("Lake.png");
    StartGame(picture);
    QByteArray bytes = "[MosavelGame]\r\nColumnsCount=4\r\nRowsCount=31\r\nPictureTitle=" +
                       QByteArray::fromStdString(picture) +
                       "\r\nResultedColumns=0\r\nResultedRows=31\r\nMovesCount=-1\r\nWrongMoves=-2147483648\r\n\r\n"
                       "[Map]\r\n";
    for (int n = 0; n < 30 * 30; ++n)
        bytes += "C" + QByteArray::number(n) + "=" + (n % 2 ? "7" : "-1") + "\r\nR" + QByteArray::number(n) +
                 "=$FFFFFFFF\r\n";
    // The board keeps the 7 by 7 of the combo boxes: six settings and two keys of 49 cells.
    const std::vector<std::string> reports = LoadReports(bytes);
    EXPECT_EQ(reports.size(), 6u + 49u * 2u);
    EXPECT_TRUE(std::all_of(reports.begin(), reports.end(), [](const std::string& r) { return r == "Invalid limits."; }));
    EXPECT_EQ(form->Game.Board().ColumnsCount, 7);
    EXPECT_EQ(form->Game.Board().RowsCount, 7);
    EXPECT_EQ(form->Game.Board().MovesCount, 0);
    EXPECT_EQ(form->Game.Board().WrongMoves, 0);
    for (int c = 0; c < form->Game.Board().ResultedColumns; ++c)
        for (int r = 0; r < form->Game.Board().ResultedRows; ++r)
            EXPECT_TRUE(CellShows(c, r, c, r)) << c << "," << r;
}
}  // namespace GameFileTest

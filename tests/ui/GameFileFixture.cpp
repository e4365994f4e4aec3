/*
 * Gives game-file tests a game window whose program folder is a temporary one, along with helpers
 * to write input files, start games and compare what the window shows. A global environment sets
 * up a program folder for the whole run; each fixture then switches to a folder of its own and
 * switches back when it is destroyed. Tests typically start a game, take a snapshot with Shown,
 * act on the form, and pass a second snapshot to ExpectSameGame. The current program folder is
 * process-wide state, so it is set before a window is built and restored only after the window is
 * gone.
 */
#include "GameFileFixture.h"

#include "support/UserFolders.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/GameTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLabel>

namespace GameFileTest {

namespace {
// The program folder of the whole run, which every test returns to.
std::string RunProgramDirectory;

// For the whole run: a home of its own, and a program folder of its own, so that no window
// of any test reads or writes the files beside the test program.
class TemporaryProgramFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the tests, so none runs without its temporary
        // home.
        ASSERT_TRUE(home.isValid());
        PointUserFoldersAt(home.path().toStdString());
        QDir(home.path()).mkdir("program");
        RunProgramDirectory = home.filePath("program").toStdString() + "/";
        SetGameFilesDirectory(RunProgramDirectory);
    }

private:
    QTemporaryDir home{QDir::tempPath() + "/mosavel-game-files-XXXXXX"};
};

// Registered during static initialization, before the tests run. GoogleTest takes ownership of the
// object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const programFolder =
    ::testing::AddGlobalTestEnvironment(new TemporaryProgramFolder);
}  // namespace

GameFile::GameFile()
{
    QDir(folder.path()).mkdir("program");
    programDirectory = folder.filePath("program").toStdString() + "/";
    SetGameFilesDirectory(programDirectory);
    NewWindow();
}

GameFile::~GameFile()
{
    // The window goes first, while its program folder is still the current one and still exists;
    // the folder member is removed only after this body.
    form.reset();
    SetGameFilesDirectory(RunProgramDirectory);
}

void GameFile::NewWindow(const QRect& workArea)
{
    // Destroys the old window before the new one is constructed; assignment alone would let both
    // exist for a while.
    form.reset();
    form = std::make_unique<TMosavelForm>(nullptr, clock.Source());
    form->ArrangeControlsIn(workArea);
}

std::string GameFile::Path(const QString& name) const
{
    return folder.filePath(name).toStdString();
}

std::string GameFile::WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile file(folder.filePath(name));
    // EXPECT, because ASSERT cannot be used in a function that returns a value. The file is closed
    // on return, so the caller's path names a fully written file.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return file.fileName().toStdString();
}

// An unopenable file gives an empty array, the same result as an empty file.
QByteArray GameFile::ReadFile(const std::string& path) const
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::string GameFile::WritePicture(const QString& name, int width, int height)
{
    const QString path = folder.filePath(name);
    // The format is given explicitly, so the name's extension does not decide it.
    QImageWriter writer(path, "png");
    EXPECT_TRUE(writer.write(GradientPicture(width, height)));
    return path.toStdString();
}

void GameFile::StartGame(const std::string& picture)
{
    form->LoadGameFromPicture(picture);
    // Checked before the board, so a failed load reports its own error text. The front element is
    // read only when the assertion fails, when the list is not empty.
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    ASSERT_GT(form->Game.Board().ResultedColumns, 0);
}

void GameFile::StartPlayedGame(const std::string& picture)
{
    StartGame(picture);
    // The fixed seed makes the shuffle repeatable from run to run.
    TSeededRandom random(7);
    form->AllowFlipCheckBox->setChecked(true);
    form->Game.Randomize(true, random);
    form->DrawAllPieces();
    form->DrawGrids();
    form->SetTips(PlayTip);  // as Randomize leaves it
    // Two moves through the board's own rules.
    for (int move = 0; move < 2; ++move) {
        // Cell (0, 0) is picked up both times and dropped on (1, 0), then on (1, 1).
        form->Game.SetDragCell(0, 0);
        form->Game.DropPieceOn(1, move);
    }
    ASSERT_TRUE(form->Game.Board().Modified);
}

void GameFile::LoadThroughLastGame(const std::string& path)
{
    form->LastGameTitle = path;
    form->LoadLastGameMenuClick();
    // Waits before returning, so the caller's checks see the outcome of the load.
    WaitForLoads(*form);
}

TShownGame GameFile::Shown() const
{
    TShownGame shown;
    shown.Board = form->Game.Board();
    shown.PictureTitle = form->PictureTitle;
    shown.LastGameTitle = form->LastGameTitle;
    shown.Caption = form->windowTitle();
    shown.Tips = form->TipsLabel->text();
    shown.MovesText = form->MovesCountLabel->text();
    shown.RemainingText = form->RemainingCountLabel->text();
    shown.WrongMovesText = form->WrongMovesLabel->text();
    shown.PositionText = form->PositionLabel->text();
    shown.LoadGameFileName = form->LoadGameDialog->FileName;
    shown.SaveGameFileName = form->SaveGameDialog->FileName;
    shown.ColumnsBox = form->ColumnsCountComboBox->currentText();
    shown.RowsBox = form->RowsCountComboBox->currentText();
    shown.LightGrid = form->LightGridCheckBox->isChecked();
    shown.PieceWidth = form->PieceWidth;
    shown.PieceHeight = form->PieceHeight;
    // The copies have their own pixels, so later drawing on the form leaves the snapshot
    // unchanged.
    shown.BoardPixels = form->PuzzlePictureImage->Picture().copy();
    shown.OriginalPixels = form->OriginalPictureImage->Picture().copy();
    shown.BackupPixels = form->BackupPictureImage->Picture().copy();
    // Uses isHidden because a child of a window that is not shown is never visible, even when it
    // was not hidden itself.
    shown.BoardVisible = !form->PuzzlePictureImage->isHidden();
    shown.OriginalVisible = !form->OriginalPictureImage->isHidden();
    return shown;
}

// Expectations rather than assertions, so one run lists all differences. The two dialogs' file
// names are in the snapshot but are not compared here.
void GameFile::ExpectSameGame(const TShownGame& before, const TShownGame& after) const
{
    const auto& b = before.Board;
    const auto& a = after.Board;
    EXPECT_EQ(a.Map, b.Map);
    EXPECT_EQ(a.ColumnsCount, b.ColumnsCount);
    EXPECT_EQ(a.RowsCount, b.RowsCount);
    EXPECT_EQ(a.ResultedColumns, b.ResultedColumns);
    EXPECT_EQ(a.ResultedRows, b.ResultedRows);
    EXPECT_EQ(a.MovesCount, b.MovesCount);
    EXPECT_EQ(a.WrongMoves, b.WrongMoves);
    EXPECT_EQ(a.Modified, b.Modified);
    EXPECT_EQ(after.PictureTitle, before.PictureTitle);
    EXPECT_EQ(after.LastGameTitle, before.LastGameTitle);
    EXPECT_EQ(after.Caption, before.Caption);
    EXPECT_EQ(after.Tips, before.Tips);
    EXPECT_EQ(after.MovesText, before.MovesText);
    EXPECT_EQ(after.RemainingText, before.RemainingText);
    EXPECT_EQ(after.WrongMovesText, before.WrongMovesText);
    EXPECT_EQ(after.PositionText, before.PositionText);
    EXPECT_EQ(after.ColumnsBox, before.ColumnsBox);
    EXPECT_EQ(after.RowsBox, before.RowsBox);
    EXPECT_EQ(after.LightGrid, before.LightGrid);
    EXPECT_EQ(after.PieceWidth, before.PieceWidth);
    EXPECT_EQ(after.PieceHeight, before.PieceHeight);
    EXPECT_EQ(after.BoardVisible, before.BoardVisible);
    EXPECT_EQ(after.OriginalVisible, before.OriginalVisible);
    // Compared inside EXPECT_TRUE so that a failure prints the message instead of image contents.
    EXPECT_TRUE(after.BoardPixels == before.BoardPixels) << "the board shows another picture";
    EXPECT_TRUE(after.OriginalPixels == before.OriginalPixels) << "the original shows another picture";
    EXPECT_TRUE(after.BackupPixels == before.BackupPixels) << "the backup holds another picture";
}

// Piece sizes are used as picture pixels without scaling, so this check is for a device pixel
// ratio of 1.
bool GameFile::CellShowsItsPiece(int column, int row) const
{
    const TMapCell& cell = form->Game.Board().Map[column][row];
    // A piece in its own place is expected unmirrored, whatever its flip flags say.
    const bool inPlace = cell.PieceColumn == column && cell.PieceRow == row;
    const int w = form->PieceWidth;
    const int h = form->PieceHeight;
    // With w = 50, the piece of column 2 is read from x = 101 to 148, leaving out 100 and 149. The
    // margin is equal on both sides, so mirroring keeps the areas aligned.
    const QImage expected = form->BackupPictureImage->Picture()
                                .copy(cell.PieceColumn * w + 1, cell.PieceRow * h + 1, w - 2, h - 2)
                                .mirrored(cell.FlipHoriz && !inPlace, cell.FlipVert && !inPlace);
    // The frame lies on the cell's outermost pixels; the piece is compared inside it.
    const QImage shown = form->PuzzlePictureImage->Picture().copy(column * w + 1, row * h + 1, w - 2, h - 2);
    // Both sides are converted to one format, so a difference in storage format alone does not
    // count as a mismatch.
    return expected.convertToFormat(QImage::Format_RGB32) == shown.convertToFormat(QImage::Format_RGB32);
}

}  // namespace GameFileTest

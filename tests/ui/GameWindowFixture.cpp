/*
 * Builds a game window for each test and plays it by calling its mouse handlers. A global
 * environment points the user's folders at a temporary home before the first test; the constructor
 * then starts a timer that answers modal file dialogs and creates the form on a clock the test
 * controls. The picture helpers write into a temporary folder, and a press on a cell leaves the
 * drag cell that the next drop uses, so the two go in that order. The pixel helpers compare the
 * board with what the map says it should show.
 */
#include "GameWindowFixture.h"

#include "core/math/Random.h"
#include "support/UserFolders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>

namespace GameWindowTest {

namespace {
// The game window reads the user's pictures folder and the runtime folder: a home of its own
// for the whole run keeps the real one untouched.
class TemporaryHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        PointUserFoldersAt(home.path().toStdString());
    }

private:
    QTemporaryDir home{QDir::tempPath() + "/mosavel-game-window-XXXXXX"};
};

// GoogleTest takes ownership of the environment, so nothing here deletes it. The variable exists
// only to make the registration run during static initialisation, ahead of the tests.
[[maybe_unused]] ::testing::Environment* const temporaryHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);
}  // namespace

QImage PiecePixels(const QImage& image, const QRect& rect, bool flipHoriz, bool flipVert)
{
    // Qt treats images of different formats as unequal even when they look alike, so both sides of
    // a comparison are brought to RGB32 here.
    QImage piece = image.copy(rect).convertToFormat(QImage::Format_RGB32);
    return piece.mirrored(flipHoriz, flipVert);
}

QRect Interior(const QRect& cell)
{
    return cell.adjusted(1, 1, -1, -1);
}

QColor FrameColorAt(const QImage& image, const QRect& cell)
{
    return QColor(image.pixel(cell.topLeft()));
}

GameWindow::GameWindow()
{
    // A modal file dialog would wait for ever on the offscreen platform.
    fileDialogWatch.setInterval(10);
    // A modal dialog runs an event loop of its own, in which this timer still fires. The answer
    // has to close the dialog, or the next tick would count and answer it again.
    QObject::connect(&fileDialogWatch, &QTimer::timeout, [this] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
            ++fileDialogsShown;
            answerFileDialog(dialog);
        }
    });
    fileDialogWatch.start();
    form = std::make_unique<TMosavelForm>(nullptr, clock.Source());
    form->ArrangeControlsIn(QRect(0, 0, 1024, 768));
}

GameWindow::~GameWindow()
{
    // The form goes first, while the clock its time source points to and the scripted dialogs
    // still exist.
    form.reset();
}

std::string GameWindow::WritePicture(const QString& name, const QImage& picture, const char* format)
{
    const QString path = folder.filePath(name);
    QImageWriter writer(path, format);
    writer.write(picture);
    return QDir::toNativeSeparators(path).toStdString();  // as the system and the dialogs name it
}

std::string GameWindow::WriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // The file closes when the function returns, so the bytes are on disk before the caller uses
    // the path.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return QDir::toNativeSeparators(path).toStdString();
}

void GameWindow::LoadGradient(int width, int height)
{
    form->LoadGameFromPicture(WritePicture("Gradient.png", GradientPicture(width, height)));
    // The message is built only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    ASSERT_GT(form->Game.Board().ResultedColumns, 0);
}

QRect GameWindow::BoardCell(int column, int row) const
{
    return {column * form->PieceWidth, row * form->PieceHeight, form->PieceWidth, form->PieceHeight};
}

QRect GameWindow::OriginalCell(int column, int row) const
{
    // Integer division drops the remainder: a picture 310 pixels wide in 7 columns gives cells of
    // 44, leaving 2 pixels outside the grid.
    const int width = OriginalPixels().width() / form->Game.Board().ResultedColumns;
    const int height = OriginalPixels().height() / form->Game.Board().ResultedRows;
    return {column * width, row * height, width, height};
}

bool GameWindow::CellShowsItsPiece(int column, int row) const
{
    const TMapCell& cell = form->Game.Board().Map[column][row];
    const bool inPlace = cell.PieceColumn == column && cell.PieceRow == row;
    // The expected pixels are cut from the backup picture at the piece's home cell: a cell holding
    // piece (2, 1) is compared with backup cell (2, 1), mirrored by its flags.
    const QImage expected = PiecePixels(BackupPixels(), BoardCell(cell.PieceColumn, cell.PieceRow),
                                        cell.FlipHoriz && !inPlace, cell.FlipVert && !inPlace);
    const QImage shown = PiecePixels(BoardPixels(), BoardCell(column, row));
    // The frame lies on the outermost pixels; compare what is inside it.
    return expected.copy(Interior(expected.rect())) == shown.copy(Interior(shown.rect()));
}

void GameWindow::FindOutOfPlace(int& c1, int& r1, int& c2, int& r2) const
{
    // Cells are scanned row by row and the first two misplaced ones are kept. Values left at -1
    // mean none was found, so c1 < 0 tells the caller that the puzzle is solved.
    c1 = r1 = c2 = r2 = -1;
    for (int r = 0; r < form->Game.Board().ResultedRows; ++r)
        for (int c = 0; c < form->Game.Board().ResultedColumns; ++c)
            if (!form->Game.Board().IsPieceInPlace(c, r)) {
                if (c1 < 0) {
                    c1 = c;
                    r1 = r;
                } else if (c2 < 0) {
                    c2 = c;
                    r2 = r;
                }
            }
}

void GameWindow::PressOnBoard(int column, int row, TShiftState keys)
{
    const QPoint centre = BoardCell(column, row).center();
    form->PuzzlePictureImageMouseDown(TMouseButton::mbLeft, keys.Include(TShiftKey::ssLeft), centre.x(), centre.y());
    // The handlers are called as the events would call them; the drag itself, which a drop
    // or the button's release ends, is left: the drag cell stays for DropOnBoard.
    form->PointerPlay->CancelDrag();
}

void GameWindow::DropOnBoard(int column, int row)
{
    const QPoint centre = BoardCell(column, row).center();
    form->PuzzlePictureImageDragDrop(form->PuzzlePictureImage, centre.x(), centre.y());
}

int GameWindow::DropEveryPieceHome(const std::function<void(int drop, int remaining)>& beforeDrop)
{
    int drops = 0;
    for (int r = 0; r < form->Game.Board().ResultedRows; ++r)
        for (int c = 0; c < form->Game.Board().ResultedColumns; ++c) {
            if (form->Game.Board().IsPieceInPlace(c, r))
                continue;
            // Finds where the piece belonging to (c, r) lies now. The test against (c, r) itself
            // keeps a piece that has just been dropped home from being dragged again as the scan
            // goes on.
            for (int y = 0; y < form->Game.Board().ResultedRows; ++y)
                for (int x = 0; x < form->Game.Board().ResultedColumns; ++x)
                    if (form->Game.Board().Map[x][y].PieceColumn == c && form->Game.Board().Map[x][y].PieceRow == r &&
                        !(x == c && y == r)) {
                        if (beforeDrop)
                            beforeDrop(drops, form->Game.Board().GetRemainingCount());
                        PressOnBoard(x, y);
                        DropOnBoard(c, r);
                        ++drops;
                    }
        }
    QCoreApplication::processEvents();
    return drops;
}

}  // namespace GameWindowTest

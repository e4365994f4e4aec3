// The thumbnail of a saved game: each cell shows the piece the map names, mirrored as it
// says, at the asked size; a game without its picture gets the icon; what is no game gets
// nothing; the program writes PNG and keeps its time limit.
#include "core/text/Base64.h"
#include "core/text/Sha256.h"
#include "support/ScriptedDialogs.h"
#include "thumbnailer/GameThumbnail.h"
#include "thumbnailer/ThumbnailerLimits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int Columns = 3;
constexpr int Rows = 2;
// With the mark a quarter of this side, 25 pixels, the centre of a piece stays clear of it however
// the piece is mirrored.
constexpr int PieceSide = 100;  // of the picture; 300 x 200 in all

// Colours are numbered row by row: column 1 of row 1 is 1 * 3 + 1 = 4, magenta. No two pieces
// share one, so a colour identifies its piece.
QColor PieceColour(int column, int row)
{
    static const QColor colours[Columns * Rows] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
    return colours[row * Columns + column];
}

// Each piece one colour, with a black mark in its top-left corner that shows its mirroring.
QImage PiecesPicture()
{
    QImage picture(Columns * PieceSide, Rows * PieceSide, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            painter.fillRect(c * PieceSide, r * PieceSide, PieceSide, PieceSide, PieceColour(c, r));
            painter.fillRect(c * PieceSide, r * PieceSide, PieceSide / 4, PieceSide / 4, Qt::black);
        }
    return picture;
}

// What one cell of the board shows: the piece's place in the picture and its mirroring. The
// defaults let {c, r} stand for an unmirrored piece.
struct TCell {
    int PieceColumn, PieceRow;
    bool FlipHoriz = false, FlipVert = false;
};

// The game file the game writes, cells numbered row by row.
QByteArray GameText(const QString& picture, const std::vector<TCell>& cells, int columns = Columns, int rows = Rows)
{
    // ColumnsCount and RowsCount stay 7 whatever the board is, so a drawing that took its shape
    // from them instead of the Resulted pair would fail the size checks.
    QByteArray text = "[MosavelGame]\r\nColumnsCount=7\r\nRowsCount=7\r\nLightGrid=0\r\nPictureTitle=" +
                      picture.toUtf8() + "\r\nResultedColumns=" + QByteArray::number(columns) +
                      "\r\nResultedRows=" + QByteArray::number(rows) + "\r\nMovesCount=3\r\nWrongMoves=1\r\n\r\n[Map]\r\n";
    // The cell's number replaces each %1, so cell 4 of the ordered board gives C4=1, R4=1,
    // FH4=FALSE and FV4=FALSE.
    for (size_t n = 0; n < cells.size(); ++n)
        text += QString("C%1=%2\r\nR%1=%3\r\nFH%1=%4\r\nFV%1=%5\r\n")
                    .arg(n)
                    .arg(cells[n].PieceColumn)
                    .arg(cells[n].PieceRow)
                    .arg(cells[n].FlipHoriz ? "TRUE" : "FALSE")
                    .arg(cells[n].FlipVert ? "TRUE" : "FALSE")
                    .toUtf8();
    return text;
}

// The solved board: cell n shows piece n, in the same row by row order GameText numbers them.
std::vector<TCell> InOrder()
{
    std::vector<TCell> cells;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            cells.push_back({c, r});
    return cells;
}

// The mark's black, not merely a dark colour such as the blue piece.
bool IsDark(QRgb pixel)
{
    return qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) < 40;
}

// The margin of 40 a channel allows for scaling, yet cannot confuse two pieces, whose colours
// differ by 255 in at least one channel.
bool SameColour(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 40 && std::abs(qGreen(pixel) - colour.green()) < 40 &&
           std::abs(qBlue(pixel) - colour.blue()) < 40;
}

class GameThumbnail : public ::testing::Test {
protected:
    // ASSERT in SetUp keeps the test body from running without its picture.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(PiecesPicture().save(Path("Pieces.png"), "PNG"));
    }
    QString Path(const QString& name) const { return folder.filePath(name); }
    // Opening for writing empties an existing file, so cases can reuse one name. The file is
    // closed on return, before anything reads it. A subfolder in the name must exist already.
    std::string Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name).toStdString();
    }

    // Each test gets a folder of its own, deleted with its contents when the fixture goes.
    QTemporaryDir folder;
    // Stands in for the dialogs during the test, so an error report is recorded instead of waiting
    // for a user.
    ScriptedDialogs user;
};
}  // namespace

TEST_F(GameThumbnail, every_cell_shows_its_piece_mirrored_as_the_map_says)
{
    // The cases cover place and mirroring apart and then together, so a mistake that shows only
    // when both apply is caught too.
    const struct {
        const char* name;
        std::vector<TCell> cells;
    } cases[] = {
        {"in order", InOrder()},
        {"swapped", {{1, 0}, {0, 0}, {2, 0}, {0, 1}, {2, 1}, {1, 1}}},
        {"mirrored", {{0, 0, true, false}, {1, 0, false, true}, {2, 0, true, true}, {0, 1}, {1, 1}, {2, 1}}},
        {"shuffled and mirrored", {{2, 1, true, false}, {0, 1}, {1, 1, false, true}, {2, 0}, {0, 0, true, true}, {1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TThumbnail thumbnail = DrawGameThumbnail(Write("game.mvg", GameText(Path("Pieces.png"), c.cells)), 150);
        ASSERT_EQ(thumbnail.Kind, TThumbnailKind::Board);
        // 150 pixels over 3 columns give pieces of 50, and 2 rows of them are 100 high.
        ASSERT_EQ(thumbnail.Image.size(), QSize(150, 100));
        const int side = 50;
        for (int n = 0; n < Columns * Rows; ++n) {
            const TCell& cell = c.cells[size_t(n)];
            const int x = (n % Columns) * side, y = (n / Columns) * side;
            const QImage& image = thumbnail.Image;
            EXPECT_TRUE(SameColour(image.pixel(x + side / 2, y + side / 2), PieceColour(cell.PieceColumn, cell.PieceRow)))
                << "cell " << n;
            // The mark sits in the corner the mirroring takes it to, and in no other.
            const int left = x + 3, right = x + side - 4, top = y + 3, bottom = y + side - 4;
            // The points lie 3 pixels inside the cell, away from edges where scaling may blend
            // neighbours and well within the mark, about 12 pixels wide here. A piece mirrored
            // both ways is dark only at right and bottom.
            EXPECT_EQ(IsDark(image.pixel(left, top)), !cell.FlipHoriz && !cell.FlipVert) << "cell " << n;
            EXPECT_EQ(IsDark(image.pixel(right, top)), cell.FlipHoriz && !cell.FlipVert) << "cell " << n;
            EXPECT_EQ(IsDark(image.pixel(left, bottom)), !cell.FlipHoriz && cell.FlipVert) << "cell " << n;
            EXPECT_EQ(IsDark(image.pixel(right, bottom)), cell.FlipHoriz && cell.FlipVert) << "cell " << n;
        }
    }
}

TEST_F(GameThumbnail, fits_the_asked_size_keeping_the_picture_shape)
{
    const std::string game = Write("game.mvg", GameText(Path("Pieces.png"), InOrder()));
    // The side of a piece is the asked size divided by the columns, rounded down: 256 / 3 is 85,
    // hence 255 x 170. Sizes out of range are first brought to the nearest limit: 100000 becomes
    // 2048, and 2048 / 3 is 682, hence 2046 x 1364.
    const struct {
        int asked;
        QSize size;
    } cases[] = {
        {128, {126, 84}},  // whole pieces of 42 x 42
        {256, {255, 170}},
        {30, {30, 20}},
        {1, {6, 4}},           // the smallest size, 8, gives pieces of 2 x 2
        {100000, {2046, 1364}},  // the largest, 2048
    };
    for (const auto& c : cases) {
        const TThumbnail thumbnail = DrawGameThumbnail(game, c.asked);
        ASSERT_EQ(thumbnail.Kind, TThumbnailKind::Board) << c.asked;
        EXPECT_EQ(thumbnail.Image.size(), c.size) << c.asked;
    }
    // A board of more pieces than the size has pixels still fits it.
    std::vector<TCell> many;
    // The same 300 x 200 picture, now cut into 30 x 20 pieces of 10 x 10. At 16 pixels a piece has
    // less than one, so whole pieces cannot fit and only the upper bound is checked.
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 30; ++c)
            many.push_back({c, r});
    const TThumbnail fine = DrawGameThumbnail(Write("many.mvg", GameText(Path("Pieces.png"), many, 30, 20)), 16);
    ASSERT_EQ(fine.Kind, TThumbnailKind::Board);
    EXPECT_LE(fine.Image.width(), 16);
    EXPECT_LE(fine.Image.height(), 16);
}

TEST_F(GameThumbnail, game_whose_picture_is_gone_or_broken_gets_the_icon)
{
    // It starts with a correct PNG signature, so a check of the first bytes alone would accept it.
    Write("broken.png", "\x89PNG\r\n\x1a\n not really");
    // Path("") names the folder itself, and QString() leaves the title empty.
    for (const QString& picture : {Path("gone.png"), Path("broken.png"), Path(""), QString()}) {
        const TThumbnail thumbnail = DrawGameThumbnail(Write("game.mvg", GameText(picture, InOrder())), 64);
        ASSERT_EQ(thumbnail.Kind, TThumbnailKind::Icon) << picture.toStdString();
        EXPECT_EQ(thumbnail.Image, DrawGameFileIcon(64));
    }
    EXPECT_FALSE(DrawGameFileIcon(64).isNull());
    // The comparison above would also hold for two blank images, so the centre must differ from
    // the corner.
    EXPECT_NE(DrawGameFileIcon(64).pixel(32, 32), DrawGameFileIcon(64).pixel(0, 0)) << "the icon is blank";
}

// The section a save with the picture adds, of the picture file's bytes.
QByteArray CarriedSection(const QString& name, const QByteArray& bytes)
{
    // Size and SHA256 describe the picture's bytes, not their longer Base64 text.
    const std::string text = EncodeBase64(bytes.toStdString());
    QByteArray section = "[MosavelPicture]\r\nFileName=" + name.toUtf8() + "\r\nSize=" +
                         QByteArray::number(bytes.size()) + "\r\nSHA256=" +
                         QByteArray::fromStdString(Sha256Hex(bytes.toStdString())) + "\r\n";
    // Lines hold at most 76 characters, and substr shortens the last one: a text of 100 gives
    // lines of 76 and 24.
    for (size_t at = 0; at < text.size(); at += 76)
        section += QByteArray::fromStdString(text.substr(at, 76)) + "\r\n";
    return section + "\r\n";
}

TEST_F(GameThumbnail, a_game_carrying_its_picture_is_drawn_from_it_and_one_beside_the_game_is_found)
{
    QFile pieces(Path("Pieces.png"));
    ASSERT_TRUE(pieces.open(QIODevice::ReadOnly));
    const QByteArray bytes = pieces.readAll();
    // The first and the last cell both show a piece that is not their own, which the pixel checks
    // below rely on.
    const std::vector<TCell> swapped = {{1, 0}, {0, 0}, {2, 0}, {0, 1}, {2, 1}, {1, 1}};
    // The carried ones in a folder without the picture, so that nothing beside them stands in.
    ASSERT_TRUE(QDir(folder.path()).mkdir("away"));
    // The first two games can only be drawn from the section they carry. The third carries none,
    // and its title's folder does not exist here, so only the bare file name, looked up beside the
    // game, leads to the picture.
    const struct {
        const char* name;
        QString file;
        QByteArray game;
    } cases[] = {
        {"carried, its file gone", "away/game.mvg",
         GameText("/gone/Pieces.png", swapped) + "\r\n" + CarriedSection("Pieces.png", bytes)},
        {"carried, a Windows path", "away/game.mvg",
         GameText("C:\\Pictures\\Pieces.png", swapped) + "\r\n" + CarriedSection("Pieces.png", bytes)},
        {"beside the game file", "game.mvg", GameText("C:\\Pictures\\Pieces.png", swapped)},
    };
    for (const auto& c : cases) {
        const std::string game = Write(c.file, c.game);
        const TThumbnail thumbnail = DrawGameThumbnail(game, 150);
        ASSERT_EQ(thumbnail.Kind, TThumbnailKind::Board) << c.name;
        // The centres of cells 0 and 5. The swapped board shows green and magenta there; an
        // ordered one would show red and yellow.
        EXPECT_TRUE(SameColour(thumbnail.Image.pixel(25, 25), PieceColour(1, 0))) << c.name;
        EXPECT_TRUE(SameColour(thumbnail.Image.pixel(125, 75), PieceColour(1, 1))) << c.name;
    }
    // Carried nowhere and gone: the icon, as for any game without its picture.
    ASSERT_TRUE(QFile::remove(Path("Pieces.png")));
    // This game drew a board in the last case, so the deleted picture alone makes the difference.
    const TThumbnail icon = DrawGameThumbnail(Write("game.mvg", GameText("C:\\Pictures\\Pieces.png", swapped)), 64);
    EXPECT_EQ(icon.Kind, TThumbnailKind::Icon);
}

TEST_F(GameThumbnail, what_holds_no_game_gets_nothing)
{
    // A valid game followed by enough empty lines to pass the limit, so only its size can be the
    // reason to refuse it.
    Write("big.mvg", QByteArray(MaxGameFileBytes + 1, '\n').prepend(GameText(Path("Pieces.png"), InOrder())));
    // Asserted, because without the pipe its case would merely repeat the missing file.
    ASSERT_EQ(mkfifo(Path("pipe.mvg").toLocal8Bit().constData(), 0600), 0);
    QDir(folder.path()).mkdir("folder.mvg");
    // The garbage is given with its length, 12, as it starts with a zero byte that would otherwise
    // end the string at once.
    const std::string cases[] = {
        Write("empty.mvg", ""),
        Write("garbage.mvg", QByteArray("\x00\x01\xff\xfe garbage", 12)),
        Write("other.mvg", "[Other]\r\nKey=1\r\n"),
        Path("big.mvg").toStdString(),
        Path("pipe.mvg").toStdString(),  // would block a reader for ever
        Path("folder.mvg").toStdString(),
        Path("missing.mvg").toStdString(),
    };
    for (const std::string& path : cases) {
        const TThumbnail thumbnail = DrawGameThumbnail(path, 64);
        EXPECT_EQ(thumbnail.Kind, TThumbnailKind::NoGame) << path;
        EXPECT_TRUE(thumbnail.Image.isNull()) << path;
    }
}

TEST_F(GameThumbnail, program_writes_a_png_or_nothing)
{
    const std::string game = Write("game.mvg", GameText(Path("Pieces.png"), InOrder()));
    const std::string noGame = Write("no game.mvg", "nothing");
    // Exit code 0 means a written thumbnail, 1 that there was no game to draw or the file could
    // not be written, and 2 wrong arguments.
    const struct {
        QStringList arguments;
        int exitCode;
        QSize written;  // empty: no file
    } cases[] = {
        {{"-s", "150", QString::fromStdString(game), Path("out1.png")}, 0, {150, 100}},
        {{QString::fromStdString(game), Path("out2.png")}, 0, {255, 170}},  // 256 by default
        {{"-s", "64", QString::fromStdString(noGame), Path("out3.png")}, 1, {}},
        {{"-s", "64", QString::fromStdString(game)}, 2, {}},
        {{"-s", "x", QString::fromStdString(game), Path("out4.png")}, 2, {}},
        {{"-s", "64", QString::fromStdString(game), Path("no folder/out5.png")}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess program;
        program.start(MOSAVEL_THUMBNAILER, c.arguments);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.exitCode) << program.readAllStandardError().toStdString();
        // The output is the last argument of both complete forms, four arguments with -s and two
        // without. The incomplete case picks a meaningless value here, but it expects no file and
        // leaves the loop body before using it.
        const QString output = c.arguments.size() == 4 ? c.arguments[3] : c.arguments.value(1);
        if (c.written.isEmpty())
            continue;
        QImage written;
        ASSERT_TRUE(written.load(output, "PNG"));
        EXPECT_EQ(written.size(), c.written);
    }
    // Neither a refused game nor a bad size may leave even an empty file behind.
    for (const char* name : {"out3.png", "out4.png"})
        EXPECT_FALSE(QFile::exists(Path(name))) << name;
}

// A really full file system: a tmpfs of 1 MiB, mounted in a mount namespace of the run's own
// and filled up to `freeBytes`, where the program writes its thumbnail. The small thumbnail
// fits in the first buffer and meets the full disk only when it is flushed; the large one of
// a noisy picture meets it half way.
TEST_F(GameThumbnail, program_on_a_full_disk_fails_and_leaves_no_file)
{
    QImage noise(600, 400, QImage::Format_RGB32);
    // A fixed formula gives the same noise on each run. Such a picture hardly compresses, so its
    // thumbnail outgrows the 64 KiB left free. qRgb keeps the low byte of each value, so larger
    // ones do no harm.
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 73 + y * 151) * 2654435761u >> 24, (x * y + 7) * 40503u >> 8, x ^ y));
    ASSERT_TRUE(noise.save(Path("Noise.png"), "PNG"));
    ASSERT_TRUE(QDir(folder.path()).mkdir("disk"));
    const struct {
        const char* name;
        QString picture;
        int size;
        int freeBytes;
    } cases[] = {
        {"small, no byte free", Path("Pieces.png"), 64, 0},
        {"large, 64 KiB free", Path("Noise.png"), 2048, 64 << 10},
    };
    // The filler takes this less the free bytes: 1048576 - 65536 = 983040 in the large case.
    constexpr int DiskBytes = 1 << 20;
    // Mounts, fills, runs the program (its exit code is the script's) and lists the disk.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=%1 tmpfs \"$1\" || exit 90\n"
        "head -c %2 /dev/zero > \"$1/filler\" || exit 91\n"
        "\"$2\" -s \"$3\" \"$4\" \"$1/thumbnail.png\"\n"
        "code=$?\n"
        "ls -A \"$1\"\n"
        "exit $code\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string game = Write("game.mvg", GameText(c.picture, InOrder()));
        QProcess program;
        // The mapped root user may mount without real rights, and the private mount disappears
        // with the namespace, so nothing needs unmounting. After the script, the second "sh"
        // becomes $0, then come the disk, the program, the size and the game as $1 to $4.
        program.start("unshare", {"--mount", "--map-root-user", "--propagation", "private", "sh", "-c",
                                  script.arg(DiskBytes).arg(DiskBytes - c.freeBytes), "sh", Path("disk"),
                                  MOSAVEL_THUMBNAILER, QString::number(c.size), QString::fromStdString(game)});
        ASSERT_TRUE(program.waitForFinished(120000));
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        // Code 90 comes from the failed mount and says nothing about the program, so the test is
        // skipped; 91, a filler that could not be written, is a failure.
        if (program.exitCode() == 90 || program.error() == QProcess::FailedToStart)
            GTEST_SKIP() << "no tmpfs can be mounted in a namespace of this run's own: " << errors.toStdString();
        ASSERT_NE(program.exitCode(), 91) << errors.toStdString();
        EXPECT_EQ(program.exitCode(), 1) << errors.toStdString();
        // The script lists hidden files too, so "filler" alone shows that neither the thumbnail
        // nor a temporary file stayed.
        EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardOutput()).simplified().toStdString(), "filler")
            << "the disk holds what the failed run left";
    }
}

TEST(ThumbnailerLimits, a_run_that_never_ends_is_ended_by_its_own_limit)
{
    // The limits hold for a whole process and end it, so they are set in a child and not in the
    // test program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ApplyThumbnailerLimits(1);
        // Atomic additions keep the compiler from dropping the endless loop, and spinning uses the
        // processor time a limit may count.
        std::atomic<unsigned long> spin{0};
        for (;;)
            spin.fetch_add(1, std::memory_order_relaxed);
    }
    int status = 0;
    const QDeadlineTimer deadline(30000);
    pid_t ended = 0;
    // waitpid returns 0 while the child runs. Polling with a deadline of 30 seconds keeps a limit
    // that does not work from hanging the tests.
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && !deadline.hasExpired())
        QThread::msleep(20);
    if (ended == 0) {
        // End and collect the child before FAIL returns, or it would spin on after the test.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the limits did not end the run";
    }
    // WTERMSIG has a meaning only for a process ended by a signal, so this must hold first. Either
    // signal will do: SIGXCPU for processor time or SIGALRM for a timer, whichever comes first.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGALRM) << WTERMSIG(status);
}

int main(int argc, char** argv)
{
    // Must be set before the application object is made, which chooses its platform then;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Writes the seed corpora of the fuzz targets into the folder given as argument, one folder
// per target. The seeds are made here rather than kept as files, so that they follow the
// formats of the game as this source states them.
#include "core/game/Game.h"
#include "core/results/BestResults.h"
#include "core/store/IniStore.h"
#include "support/PictureMakers.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {
QString root;

void Write(const char* target, const char* name, const QByteArray& bytes)
{
    QDir().mkpath(root + "/" + target);
    QFile file(root + "/" + target + "/" + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write seed %s/%s\n", target, name);
        std::exit(1);
    }
}

QByteArray Lines(std::initializer_list<const char*> lines)
{
    QByteArray text;
    for (const char* line : lines)
        text += QByteArray(line) + "\r\n";
    return text;
}

// A game file as the game writes it ("@picture" stands for a picture the target provides): the settings, then one group of four keys per cell.
QByteArray GameFile(int columns, int rows, bool scrambled)
{
    QByteArray text = Lines({"[MosavelGame]", "ColumnsCount=7", "RowsCount=7", "LightGrid=FALSE",
                             "PictureTitle=@picture"});
    text += "ResultedColumns=" + QByteArray::number(columns) + "\r\n";
    text += "ResultedRows=" + QByteArray::number(rows) + "\r\n";
    text += Lines({"MovesCount=12", "WrongMoves=3", "", "[Map]"});
    for (int n = 0; n < columns * rows; ++n) {
        const int piece = scrambled ? (n * 7 + 3) % (columns * rows) : n;
        text += "C" + QByteArray::number(n) + "=" + QByteArray::number(piece % columns) + "\r\n";
        text += "R" + QByteArray::number(n) + "=" + QByteArray::number(piece / columns) + "\r\n";
        text += "FH" + QByteArray::number(n) + "=" + (scrambled && n % 2 ? "TRUE" : "FALSE") + "\r\n";
        text += "FV" + QByteArray::number(n) + "=" + (scrambled && n % 3 ? "TRUE" : "FALSE") + "\r\n";
    }
    return text + "\r\n";
}

void WriteStoreSeeds(const char* target)
{
    Write(target, "options.ini",
          Lines({"[MosavelGame]", "ColumnsCount=7", "RowsCount=5", "LightGrid=TRUE", "PictureTitle=/tmp/a.png",
                 "AllowFlip=FALSE", "LastGameTitle=/tmp/MosavelGames/*.mvg", ""}));
    Write(target, "game-7x4.mvg", GameFile(7, 4, true));
    Write(target, "duplicates.ini", Lines({"[S]", "A=1", "a=2", "[s]", "A=3", "[]", "=empty name", "x"}));
    Write(target, "comments.ini", Lines({"before=header", "; comment", "[S] ", "[S]", "Key = 5", "Path=a=b"}));
    Write(target, "integers.ini",
          Lines({"[N]", "hex=0x1F", "dollar=$1F", "lead= 12", "trail=12 ", "empty=", "big=2147483648",
                 "min=-2147483648", "pattern=$FFFFFFFF", "signhex=-$10", "x=x10", "bool=True", "t=TRUE"}));
    Write(target, "line-ends.ini", QByteArray("[A]\rk=1\n[B]\r\nk=2\n\rk=3\0[C]\r\nk=4\r\n", 32));
}

// A game played by the model itself: a shuffle with flips, moves, flips, undos and a redo, a
// second shuffle, so that the history section holds every kind of entry, a done part and a
// part to redo, and the shuffles' states.
void PlaySeedGame(TGame& game, int32_t columns, int32_t rows)
{
    TPictureStart start;
    start.PictureTitle = "@picture";
    start.ColumnsCount = 7;
    start.RowsCount = 7;
    start.ResultedColumns = columns;
    start.ResultedRows = rows;
    game.NewPicture(start);
    TSeededRandom random(7);
    game.Randomize(true, random);
    for (int n = 0; n < 6; ++n) {
        game.SetDragCell(n % columns, 0);
        game.DropPieceOn((n + 2) % columns, rows - 1);
    }
    game.FlipPieceHoriz(1 % columns, 0);
    game.FlipPieceVert(0, rows - 1);
    game.Randomize(false, random);
    game.SetDragCell(0, 0);
    game.DropPieceOn(columns - 1, rows - 1);
    game.Undo();
    game.Undo();
    game.Undo();
    game.Redo();
}

// The text a list of the game's own writes as the given record's file.
template <class Record>
QByteArray RecordFile(Record& record)
{
    TStoredTextList list("seed");
    list.IniFile = std::make_unique<TIniStore>(std::string());
    record.Write(list);
    return QByteArray::fromStdString(list.IniFile->Text());
}

void WriteHistorySeeds(const char* target)
{
    for (const auto& [name, columns, rows] : {std::tuple{"history-7x4.mvg", 7, 4}, std::tuple{"history-3x2.mvg", 3, 2}}) {
        TGame game([] { return int64_t(0); });
        PlaySeedGame(game, columns, rows);
        TGameRecord record = game.Record();
        Write(target, name, RecordFile(record));
    }
}

void WriteResumeSeeds()
{
    const char* target = "fuzz_resume_file";
    TGame game([] { return int64_t(0); });
    PlaySeedGame(game, 7, 4);
    TResumeRecord resume;
    static_cast<TGameRecord&>(resume) = game.Record();
    resume.PlayedMilliseconds = 83500;
    resume.Caption = "/games/Lake.mvg";
    resume.LastGameTitle = "/games/Lake.mvg";
    resume.Modified = true;
    resume.HighlightColumn = 2;
    resume.HighlightRow = 3;
    resume.AllowFlip = true;
    Write(target, "resume-7x4.mvg", RecordFile(resume));
    resume.Phase = TGamePhase::InOrder;
    resume.HighlightColumn = resume.HighlightRow = -1;
    resume.History.Clear();
    resume.Shuffle.reset();
    resume.Caption.clear();
    Write(target, "resume-in-order.mvg", RecordFile(resume));
    // A resume file is a game file with a section of its own: every game file seed is one too.
    Write(target, "game-1x1.mvg", GameFile(1, 1, false));
    Write(target, "game-7x4.mvg", GameFile(7, 4, true));
    WriteHistorySeeds(target);
}

void WriteBestResultsSeeds()
{
    const char* target = "fuzz_best_results";
    const auto hash = [](char digit) { return std::string(64, digit); };
    std::vector<TResultEntry> entries = {
        {{hash('a'), 7, 4, false}, "/pictures/Lake.png", {83500, 40, 3, 2, 45000.5}, {91000, 44, 5, 0, 45001.25}, 3},
        {{hash('a'), 7, 4, true}, "/pictures/Lake.png", {120000, 52, 9, 1, 45002.0}, {120000, 52, 9, 1, 45002.0}, 1},
        {{hash('0'), 30, 30, false}, "/pictures/Big.jpg", {3600000, 2000, 700, 12, 45100.75}, {3700000, 2100, 800, 0, 45101.0}, 2147483647},
    };
    Write(target, "results.ini", QByteArray::fromStdString(TBestResults::TextOf(entries)));
    // A later version's section and key among the game's: kept in their places.
    TResultsFile later{{entries[0]}, {{0, TStoreSection{"Later", {"Key=1"}}}}};
    later.Entries[0].Lines = {"Picture=" + hash('a'), "Columns=7", "Rows=4", "Flipping=FALSE", "Shape=Hexagon",
                              "Name=/pictures/Lake.png", "Games=3", "BestMilliseconds=83500", "BestMoves=40",
                              "BestWrongMoves=3", "BestUndos=2", "BestDate=45000.500000000", "LatestMilliseconds=91000",
                              "LatestMoves=44", "LatestWrongMoves=5", "LatestUndos=0", "LatestDate=45001.250000000"};
    Write(target, "later-version.ini", QByteArray::fromStdString(TBestResults::TextOf(later)));
    Write(target, "empty.ini", "");
}

void WriteTextRuleSeeds()
{
    // First line: the pattern list; the rest: the name. The whole input is also an integer text.
    const char* seeds[][2] = {
        {"jpg", "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.svg;*.tif;*.tiff;*.webp;\nphoto.JPG"},
        {"blanks", "  *.png;  *.jpg\n/home/player/a b.jpg"},
        {"question", "?.mvg;a?c\nabc"},
        {"stars", "*a*a*a*a*a*a*a*b\naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"empty-list", "\nanything"},
        {"hex", "0x1F"},
        {"dollar", "$FFFFFFFF"},
        {"negative", "-2147483648"},
        {"blank", " 12"},
        {"too-big", "2147483648"},
    };
    for (const auto& seed : seeds)
        Write("fuzz_text_rules", seed[0], seed[1]);
}

void WritePictureSeeds()
{
    // Input: the file's extension, a line feed, then the file's bytes.
    const char* target = "fuzz_picture";
    const QImage image = PatternImage(12, 8);
    Write(target, "png", "png\n" + EncodedPicture(image, "png"));
    Write(target, "jpeg", "jpg\n" + EncodedPicture(image, "jpeg", 50));
    Write(target, "bmp", "bmp\n" + EncodedPicture(image, "bmp"));
    Write(target, "ppm", "ppm\n" + EncodedPicture(image, "ppm"));
    Write(target, "xpm", "xpm\n" + EncodedPicture(PatternImage(4, 3), "xpm"));
    Write(target, "tiff", "tif\n" + EncodedPicture(image, "tiff"));
    Write(target, "webp", "webp\n" + EncodedPicture(image, "webp", 50));
    Write(target, "ico", "ico\n" + EncodedPicture(PatternImage(16, 16), "ico"));
    Write(target, "tga", "tga\n" + EncodedPicture(image, "tga"));
    Write(target, "gif-animated", "gif\n" + AnimatedGif());
    Write(target, "jpeg-cmyk", "jpg\n" + CmykJpeg(8, 8));
    Write(target, "png-16bit", "png\n" + SixteenBitPng(6, 4));
    Write(target, "png-huge-claim", "png\n" + PngClaimingSize(100000, 100000));
    Write(target, "png-one-pixel", "png\n" + PngClaimingSize(1, 1));
    Write(target, "svg", "svg\n" + SvgReferringTo("missing.png", "http://127.0.0.1:9/x.png"));
    Write(target, "svg-fifo", "svg\n" + SvgReferringTo("@fifo", "file://@fifo"));
    Write(target, "svgz", "svgz\n" + Gzipped(SvgReferringTo("#part", "data:image/png;base64,AAAA")));
    Write(target, "text-as-jpg", "jpg\nThis is not a picture.\n");
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <seed folder>\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    root = QString::fromLocal8Bit(argv[1]);
    WriteStoreSeeds("fuzz_store");
    for (const char* target : {"fuzz_game_file", "fuzz_game_window"}) {
        WriteStoreSeeds(target);
        Write(target, "game-30x30.mvg", GameFile(30, 30, true));
        Write(target, "game-1x1.mvg", GameFile(1, 1, false));
        WriteHistorySeeds(target);
    }
    WriteResumeSeeds();
    WriteBestResultsSeeds();
    WriteTextRuleSeeds();
    WritePictureSeeds();
    // The data check reads the files as they are, without the extension line.
    QDir pictures(root + "/fuzz_picture");
    for (const QString& name : pictures.entryList(QDir::Files)) {
        QFile file(pictures.filePath(name));
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        Write("fuzz_picture_data", name.toLocal8Bit().constData(), bytes.mid(bytes.indexOf('\n') + 1));
    }
    return 0;
}

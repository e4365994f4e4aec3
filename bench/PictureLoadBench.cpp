// Loading a 6000 x 4000 JPEG into a 30 x 30 board, against decoding the same file at the
// board's size with QImageReader alone. The load must cost at most 1.3 times that decode.
//
// Board: a 1920 x 1080 work area gives a window of 1824 x 1026; with a menu bar of 21 pixels
// the client area is 1824 x 1005, so the puzzle pane is 1176 wide and 1000 high, and the board
// box 1166 x 975. Pieces for 30 x 30 are 38 x 32; the picture fits as 1166 x 777, which gives
// 30 x 24 pieces and a board of 1140 x 768.
#include "core/error/Err.h"
#include "ui/controls/BitmapImage.h"
#include "ui/picture/LoadPictureByPiece.h"

#include <QApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {
constexpr int MaxWidth = 1166, MaxHeight = 975;
constexpr int PieceWidth = MaxWidth / 30, PieceHeight = MaxHeight / 30;

QString PhotoPath;
QSize BoardSize;

// A photo-like picture: gradients and many shapes under a fine grain, so that it compresses
// about as a camera photo does (some megabytes) rather than as flat colour.
void MakePhoto(const QString& path)
{
    QImage photo(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 6000, 4000);
    sky.setColorAt(0, QColor(40, 90, 180));
    sky.setColorAt(1, QColor(240, 200, 120));
    painter.fillRect(photo.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(2003);
    for (int i = 0; i < 3000; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromHsv(random.bounded(360), 80 + random.bounded(175), 60 + random.bounded(195),
                                         60 + random.bounded(195)));
        const int size = 20 + random.bounded(400);
        painter.drawEllipse(random.bounded(6000), random.bounded(4000), size, size * (50 + random.bounded(100)) / 100);
    }
    painter.end();
    // Sensor grain: a photograph's fine detail is most of its file.
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int grain = int(random.bounded(25u)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255),
                           qBound(0, qBlue(p) + grain, 255));
        }
    }
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    if (!writer.write(photo))
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
}

void LoadIntoBoard(benchmark::State& state)
{
    QWidget groupBox;
    TBitmapImage* board = nullptr;
    const std::string file = PhotoPath.toStdString();
    for (auto _ : state) {
        int32_t columns = 0, rows = 0;
        try {
            LoadPictureByPieceSize(&groupBox, 5, 20, board, file, true, MaxWidth, MaxHeight, PieceWidth, PieceHeight,
                                   30, 30, columns, rows);
        } catch (const TRaisedErr&) {
            state.SkipWithError(Err.Description.c_str());
            break;
        }
        benchmark::DoNotOptimize(board->Picture().constBits());
        BoardSize = board->size();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void DecodeAtBoardSize(benchmark::State& state)
{
    for (auto _ : state) {
        QImageReader reader(PhotoPath);
        reader.setScaledSize(BoardSize);
        const QImage image = reader.read();
        if (image.isNull()) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : true)
                seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    PhotoPath = folder.filePath("photo.jpg");
    MakePhoto(PhotoPath);
    std::printf("photo: 6000 x 4000, %lld bytes; board box %d x %d, pieces %d x %d\n",
                static_cast<long long>(QFileInfo(PhotoPath).size()), MaxWidth, MaxHeight, PieceWidth, PieceHeight);

    benchmark::RegisterBenchmark("LoadPictureByPieceSize", LoadIntoBoard)->Unit(benchmark::kMillisecond)->MinTime(2);
    benchmark::RegisterBenchmark("QImageReaderAtBoardSize", DecodeAtBoardSize)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2);
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double load = reporter.seconds["LoadPictureByPieceSize"];
    const double decode = reporter.seconds["QImageReaderAtBoardSize"];
    if (load <= 0 || decode <= 0)
        return 1;
    std::printf("board %d x %d: load %.2f ms, decode alone %.2f ms, ratio %.3f (target at most 1.3)\n",
                BoardSize.width(), BoardSize.height(), load, decode, load / decode);
    return 0;
}

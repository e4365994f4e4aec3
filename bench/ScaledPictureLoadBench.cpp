// The picture load at scale 2: a 6000 x 4000 JPEG decoded for a 30 x 30 board at the screen's
// device pixels (the board's logical size times two), against the picture-load rows' reference
// (support/BenchPictures.h): the file's SHA-256, then QImageReader decoding it at that device
// size. The load may cost at most 1.3 times that.
//
// The board is that of the full-HD work area at scale 1 (a box of 1166 x 975, pieces 38 x 32),
// held at twice its pixels: a 4K screen at scale 2 shows the same window.
#include "core/error/Err.h"
#include "support/BenchPictures.h"
#include "ui/picture/BoardPictures.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {
constexpr double Scale = 2.0;
constexpr int MaxWidth = 1166, MaxHeight = 975;
constexpr int PieceWidth = MaxWidth / 30, PieceHeight = MaxHeight / 30;

QString PhotoPath;
QSize DeviceBoardSize;

void MakePhoto(const QString& path)
{
    QImage photo(6000, 4000, QImage::Format_RGB32);
    QRandomGenerator random(2003);
    {
        QPainter painter(&photo);
        painter.fillRect(photo.rect(), QColor(90, 130, 170));
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 3000; ++i) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromHsv(random.bounded(360), 80 + random.bounded(175), 60 + random.bounded(195)));
            const int size = 20 + random.bounded(400);
            painter.drawEllipse(random.bounded(6000), random.bounded(4000), size, size);
        }
    }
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

TBoardPictureTarget BoardTarget()
{
    TBoardPictureTarget target;
    target.MaxWidth = MaxWidth;
    target.MaxHeight = MaxHeight;
    target.PieceWidth = PieceWidth;
    target.PieceHeight = PieceHeight;
    target.OriginalMaxWidth = 623;
    target.OriginalMaxHeight = 790;
    target.DeviceScale = Scale;
    return target;
}

void LoadAtScaleTwo(benchmark::State& state)
{
    const TBoardPictureTarget target = BoardTarget();
    const std::string file = PhotoPath.toStdString();
    for (auto _ : state) {
        try {
            const TBoardPictures pictures = DecodeBoardPictures(file, target);
            if (pictures.Board.size() != DeviceBoardSize) {
                state.SkipWithError("the board took another size than the reference decodes at");
                break;
            }
            benchmark::DoNotOptimize(pictures.Board.constBits());
        } catch (const TRaisedErr&) {
            state.SkipWithError(Err.Description.c_str());
            break;
        }
    }
}

void DecodeAtDeviceBoardSize(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage image = DecodeAndIdentify(PhotoPath, DeviceBoardSize);
        if (image.isNull()) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    PhotoPath = folder.filePath("photo.jpg");
    MakePhoto(PhotoPath);
    std::printf("photo: 6000 x 4000, %lld bytes; board box %d x %d at scale %.0f\n",
                static_cast<long long>(QFileInfo(PhotoPath).size()), MaxWidth, MaxHeight, Scale);
    // The board's device size, the reference's target, before either side runs: the sides'
    // repetitions come in random order.
    try {
        DeviceBoardSize = DecodeBoardPictures(PhotoPath.toStdString(), BoardTarget()).Board.size();
    } catch (const TRaisedErr&) {
        std::fprintf(stderr, "the photo cannot be loaded: %s\n", Err.Description.c_str());
        return 1;
    }

    benchmark::RegisterBenchmark("ScaledPictureLoad/Game/Jpeg24MP", LoadAtScaleTwo)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2);
    benchmark::RegisterBenchmark("ScaledPictureLoad/Decode/Jpeg24MP", DecodeAtDeviceBoardSize)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("device board %d x %d\n", DeviceBoardSize.width(), DeviceBoardSize.height());
    return 0;
}

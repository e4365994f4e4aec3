/*
 * Draws synthetic pictures from a fixed recipe, encodes them once and hands out their paths; a
 * separate function reads a file back as a plain Qt program would. KindOf is the one table behind
 * both the name and the path of a picture. The path decides the rest: a file already there is
 * returned as it is, otherwise the picture is drawn, written under a temporary name and renamed.
 */
#include "BenchPictures.h"

#include "BenchEnvironment.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRadialGradient>

#include <cstdint>
#include <stdexcept>

namespace {
struct TPictureKind {
    const char* Name;
    int Width;
    int Height;
    // Serves both as the encoder's format and as the file name's extension.
    const char* Format;
    // A negative value leaves the encoder at its default quality.
    int Quality;
};

TPictureKind KindOf(TBenchPicture picture)
{
    switch (picture) {
    case TBenchPicture::Jpeg24: return {"Jpeg24MP", 6000, 4000, "jpeg", 90};
    case TBenchPicture::Jpeg96: return {"Jpeg96MP", 12000, 8000, "jpeg", 90};
    case TBenchPicture::Png24: return {"Png24MP", 6000, 4000, "png", -1};
    case TBenchPicture::Webp24: return {"Webp24MP", 6000, 4000, "webp", 85};
    case TBenchPicture::Board6x5: return {"Board6x5", 2400, 2000, "jpeg", 90};
    }
    throw std::logic_error("unknown picture");
}

QImage DrawPhotoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Gradients across the frame.
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Integer steps: at height 4000 green runs from 40 in the top row to 199 in the last.
        const int green = 40 + 160 * y / height;
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(30 + 190 * x / width, green, 200 - 150 * (x + y) / (width + height));
    }
    // Soft shapes of every size, as the subjects of a picture.
    {
        // The block ends the painter before the grain loop writes the same pixels directly.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 60; ++i) {
            const int size = width / (4 + i % 13);
            // The remainders scatter the centres the same way on every run: i = 1 gives 919 and
            // 729, so 0.919 of the width and 0.729 of the height.
            const QPointF centre((i * 7919 % 1000) * width / 1000.0, (i * 104729 % 1000) * height / 1000.0);
            QRadialGradient gradient(centre, size);
            gradient.setColorAt(0, QColor::fromHsv(i * 37 % 360, 200, 230, 200));
            gradient.setColorAt(1, QColor::fromHsv(i * 53 % 360, 120, 60, 0));
            painter.setBrush(gradient);
            painter.drawEllipse(centre, size, size * 0.7);
        }
    }
    // A sensor's grain over everything, some levels in every channel on its own: it makes the
    // file about as large as a camera's (two to three bits a pixel at quality 90).
    uint32_t state = 0x9E3779B9u;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The fixed seed and the single state carried through all pixels give the same grain
            // on every run. These shifts never turn a non-zero state into zero, which would stop
            // the noise.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const QRgb pixel = line[x];
            line[x] = qRgb(qBound(0, qRed(pixel) + int(state & 31) - 16, 255),
                           qBound(0, qGreen(pixel) + int((state >> 8) & 31) - 16, 255),
                           qBound(0, qBlue(pixel) + int((state >> 16) & 31) - 16, 255));
        }
    }
    return image;
}
}  // namespace

const char* BenchPictureName(TBenchPicture picture)
{
    // The name is a string literal, so the pointer outlives the temporary table entry.
    return KindOf(picture).Name;
}

QString BenchPicturePath(TBenchPicture picture)
{
    const TPictureKind kind = KindOf(picture);
    const QString path = QString::fromStdString(BenchInputFolder()) + "picture-v3-" + kind.Name + "." + kind.Format;
    if (QFile::exists(path))
        return path;
    // An interrupted write leaves only the ".part" file, which the check above does not take for a
    // finished picture. The format is passed explicitly because this suffix does not tell it.
    const QString partial = path + ".part";
    QImageWriter writer(partial, kind.Format);
    if (kind.Quality >= 0)
        writer.setQuality(kind.Quality);
    if (!writer.write(DrawPhotoLike(kind.Width, kind.Height)) || !QFile::rename(partial, path))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + writer.errorString().toStdString());
    return path;
}

QImage DecodeAndIdentify(const QString& file, const QSize& size)
{
    QFile bytes(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The digest itself is dropped; asking for the result makes the hash finish, so that its whole
    // cost counts.
    if (!bytes.open(QIODevice::ReadOnly) || !hash.addData(&bytes) || hash.result().isEmpty())
        return {};
    QImageReader reader(file);
    // Set before read(), so that a decoder able to scale while decoding can do so.
    reader.setScaledSize(size);
    return reader.read();
}

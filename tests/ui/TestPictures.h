#pragma once
// Pictures the GUI tests make for themselves: a grid of distinct colours, a JPEG carrying an
// orientation tag, a GIF, and broken files.

#include "support/PictureMakers.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>

#include <cstdint>

namespace TestPictures {

// Red grows to the right, green downwards, blue steps by block: a piece in the wrong place or
// mirrored shows other pixels.
inline QImage GradientPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 40 * (x * 6 / width) + 7 * (y * 6 / height)));
    return picture;
}

// The colour of grid cell (column, row): far apart from its neighbours, so that a sample
// taken anywhere near a cell's centre names the cell even after lossy coding.
inline QColor GridColor(int column, int row)
{
    static const QColor colors[] = {Qt::red,    Qt::green,      Qt::blue,      Qt::yellow,
                                    Qt::cyan,   Qt::magenta,    Qt::white,     QColor(255, 128, 0),
                                    Qt::black,  QColor(128, 0, 255), QColor(0, 128, 64), QColor(128, 128, 128)};
    return colors[(row * 4 + column) % 12];
}

inline QImage Grid(int width, int height, int columns, int rows, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    QPainter painter(&image);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            painter.fillRect(QRect(QPoint(c * width / columns, r * height / rows),
                                   QPoint((c + 1) * width / columns - 1, (r + 1) * height / rows - 1)),
                             GridColor(c, r));
    return image;
}

inline QByteArray Encoded(const QImage& image, const char* format, int quality = 90)
{
    return EncodedPicture(image, format, quality);
}

inline void Save(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// An EXIF APP1 segment holding only the orientation tag (1 upright, 6 turned a quarter
// clockwise, 8 a quarter anticlockwise, 3 half a turn), inserted after the JPEG's SOI.
inline QByteArray WithOrientation(QByteArray jpeg, int orientation)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0", 2);
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);
    tiff += char(orientation);
    tiff += QByteArray("\0\0\0", 3);
    tiff += QByteArray("\0\0\0\0", 4);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xFF);
    segment += payload;
    jpeg.insert(2, segment);
    return jpeg;
}

// A GIF of a few colours whose LZW codes are all 8 bits wide: a clear code before every run of
// at most 100 pixels keeps the code table from growing.
inline QByteArray Gif(const QImage& picture, const QColor* palette, int paletteSize)
{
    auto le16 = [](int v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8)); };
    QByteArray gif("GIF89a");
    gif += le16(picture.width()) + le16(picture.height());
    gif += char(0xF6);  // global table of 128 colours
    gif += char(0);
    gif += char(0);
    for (int i = 0; i < 128; ++i) {
        const QColor color = i < paletteSize ? palette[i] : QColor(Qt::black);
        gif += char(color.red());
        gif += char(color.green());
        gif += char(color.blue());
    }
    gif += char(0x2C);
    gif += le16(0) + le16(0) + le16(picture.width()) + le16(picture.height());
    gif += char(0);
    gif += char(7);  // minimum code size: codes of 8 bits, clear 128, end 129
    QByteArray codes;
    int run = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (run++ % 100 == 0)
                codes += char(128);
            int index = 0;
            for (int i = 0; i < paletteSize; ++i)
                if (palette[i].rgb() == picture.pixel(x, y))
                    index = i;
            codes += char(index);
        }
    codes += char(129);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += char(0);
    gif += char(0x3B);
    return gif;
}

inline uint32_t Crc32(const QByteArray& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// A real PNG whose header is rewritten to claim another size (with a valid checksum).
inline QByteArray PngClaiming(uint32_t width, uint32_t height)
{
    QByteArray png = Encoded(Grid(8, 8, 2, 2), "png");
    auto be32 = [](uint32_t v) {
        QByteArray bytes;
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((v >> shift) & 0xFF);
        return bytes;
    };
    png.replace(16, 4, be32(width));
    png.replace(20, 4, be32(height));
    png.replace(29, 4, be32(Crc32(png.mid(12, 17))));
    return png;
}

}  // namespace TestPictures

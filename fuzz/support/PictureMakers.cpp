/*
 * Builds picture files as byte arrays in three ways: through Qt's image writer, through libjpeg
 * and zlib directly, or by joining the bytes of the format by hand. PatternImage supplies the
 * pixels for the Qt route, as SixteenBitPng shows. The PNG with a free choice of claimed size is
 * put together from chunks by AppendChunk, which adds the length and checksum. The functions share
 * no state, so they can be called in any order.
 */
#include "support/PictureMakers.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <jpeglib.h>
#include <zlib.h>

QImage PatternImage(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    // Red rises from left to right and green from top to bottom, while blue switches between 0 and
    // 255 in squares of 4 pixels. At width 12, x = 4 gives red 4 * 255 / 11 = 92 and x = 11 gives
    // 255. The max keeps a width or height of 1 from dividing by zero.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor((x * 255) / std::max(1, width - 1), (y * 255) / std::max(1, height - 1),
                                             ((x / 4 + y / 4) % 2) * 255));
    return image;
}

QByteArray EncodedPicture(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

namespace {
// The CRC-32 that PNG uses, bit by bit from the low end. Subtracting the low bit from zero gives a
// mask of all ones or all zeros, so the polynomial is applied only when that bit was set.
quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void AppendBigEndian(QByteArray& bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

void AppendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    // The length counts the data alone, while the checksum covers the type and the data.
    AppendBigEndian(png, static_cast<quint32>(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    png += typed;
    AppendBigEndian(png, Crc32(typed));
}
}  // namespace

QByteArray PngClaimingSize(quint32 width, quint32 height)
{
    // Lengths are passed explicitly for the byte strings here, because a QByteArray made from a
    // bare pointer ends at the first zero byte.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
    // The image data below is the same for any claimed size: one row of one pixel, which is
    // complete only for a claim of 1 by 1.
    AppendChunk(png, "IHDR", header);
    // A zlib stream of one stored block holding a filter byte and one pixel.
    AppendChunk(png, "IDAT", QByteArray("\x78\x01\x01\x04\x00\xfb\xff\x00\x10\x20\x30\x00\xa4\x00\x61", 15));
    AppendChunk(png, "IEND", {});
    return png;
}

QByteArray AnimatedGif()
{
    QByteArray gif("GIF89a", 6);
    gif.append("\x02\x00\x02\x00", 4);  // logical screen 2 by 2
    gif.append("\x80\x00\x00", 3);      // global colour table of 2 entries
    gif.append("\xff\x00\x00\x00\x00\xff", 6);
    gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop forever
    // Each frame: clear, two pixels, clear, two pixels, end; 3-bit codes packed from the
    // low bit, so that the code size never grows.
    const auto frame = [&](int a, int b, int c, int d) {
        gif.append("\x21\xf9\x04\x04\x0a\x00\x00\x00", 8);  // 10/100 s delay
        gif.append("\x2c\x00\x00\x00\x00\x02\x00\x02\x00\x00", 10);
        // With two colours, 4 is the clear code and 5 the end code. Seven codes of 3 bits make 21
        // bits, so three bytes, the last holding 5 bits. For frame(0, 1, 1, 0) the codes 4, 0, 1,
        // 4, 1, 0, 5 pack into 44 18 14 in hexadecimal.
        const int codes[] = {4, a, b, 4, c, d, 5};
        quint32 bits = 0;
        int count = 0;
        QByteArray data;
        for (const int code : codes) {
            bits |= static_cast<quint32>(code) << count;
            count += 3;
            while (count >= 8) {
                data.append(static_cast<char>(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        }
        if (count > 0)
            data.append(static_cast<char>(bits & 0xFF));
        gif.append('\x02');  // minimum code size
        gif.append(static_cast<char>(data.size()));
        gif += data;
        gif.append('\x00');
    };
    frame(0, 1, 1, 0);
    frame(1, 0, 0, 1);
    gif.append('\x3b');
    return gif;
}

QByteArray CmykJpeg(int width, int height)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one itself and enlarges it as needed; the caller has
    // to free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // The defaults depend on the input colour space, so that must be set before this call; the
    // choice of the file's colour space must come after it.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_CMYK);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
    // jpeg_write_scanlines advances next_scanline, which both ends this loop and sets the magenta
    // value of the row.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            row[x * 4 + 0] = static_cast<unsigned char>(x * 255 / std::max(1, width - 1));
            row[x * 4 + 1] = static_cast<unsigned char>(info.next_scanline * 255 / std::max(1, height - 1));
            row[x * 4 + 2] = 128;
            row[x * 4 + 3] = 32;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // buffer and size get their final values only here, so the bytes are copied after this call
    // and before the free.
    jpeg_finish_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

QByteArray SixteenBitPng(int width, int height)
{
    return EncodedPicture(PatternImage(width, height, QImage::Format_RGBA64), "png");
}

QByteArray SvgReferringTo(const QByteArray& fileUrl, const QByteArray& webUrl)
{
    // Both texts go in unescaped. The two images use the older xlink:href and the plain href, and
    // the use element adds a fragment: "missing.png" becomes "missing.png#part".
    return "<?xml version=\"1.0\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
           " width=\"64\" height=\"48\" viewBox=\"0 0 64 48\">\n"
           "<rect width=\"64\" height=\"48\" fill=\"#3070c0\"/>\n"
           "<image x=\"0\" y=\"0\" width=\"32\" height=\"24\" xlink:href=\"" + fileUrl + "\"/>\n"
           "<image x=\"32\" y=\"24\" width=\"32\" height=\"24\" href=\"" + webUrl + "\"/>\n"
           "<use xlink:href=\"" + fileUrl + "#part\"/>\n"
           "</svg>\n";
}

QByteArray Gzipped(const QByteArray& bytes)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest possible output for this stream, so a single deflate call
    // with Z_FINISH is enough; the array is then cut to the bytes really written.
    QByteArray packed(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return packed;
}

/*
 * Tells from a file's first bytes whether libwebp can take a WebP picture and whether it is still,
 * and decodes one at the wanted size. The decoder is fed the file piece by piece and writes scaled
 * pixels straight into the returned QImage. In a build without libwebp both functions refuse.
 */
#include "ui/picture/WebpPicture.h"

#if MOSAVEL_LIBWEBP
#include <webp/decode.h>

#include <memory>
#include <vector>

TWebpKind WebpKindOf(const QByteArray& firstBytes)
{
    WebPBitstreamFeatures features;
    // Bytes that end before the features are known fail here just as foreign data does, and both
    // give the default kind, with Still false.
    if (WebPGetFeatures(reinterpret_cast<const uint8_t*>(firstBytes.constData()), size_t(firstBytes.size()),
                        &features) != VP8_STATUS_OK)
        return {};
    return {!features.has_animation, features.has_alpha != 0};
}

QImage DecodeWebpAtSize(QIODevice& file, QSize size, bool alpha, std::string& failure)
{
    if (size.isEmpty() || !file.seek(0)) {
        failure = "The picture cannot be read.";
        return {};
    }
    // Qt's layout of 32-bit pixels in memory is blue, green, red, alpha on this byte order;
    // an opaque picture comes with alpha 255, as RGB32 wants it.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the pixel layout below is that of little-endian machines");
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        failure = "There is no memory for the picture.";
        return {};
    }
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        failure = "The WebP decoder cannot be set up.";
        return {};
    }
    config.options.use_scaling = 1;
    config.options.scaled_width = size.width();
    config.options.scaled_height = size.height();
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    // The decoder keeps pointers to config and to the image's pixels. Both are declared before it,
    // so on each return the decoder is deleted while they still exist.
    const std::unique_ptr<WebPIDecoder, void (*)(WebPIDecoder*)> decoder(WebPIDecode(nullptr, 0, &config),
                                                                       WebPIDelete);
    if (!decoder) {
        failure = "The WebP decoder cannot be set up.";
        return {};
    }
    std::vector<char> piece(size_t{256} << 10);
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    // Suspended means that more bytes are wanted. A plain file of 300 KiB takes two reads, 256 KiB
    // and then 44 KiB; a read of nothing while still suspended means the file was cut short.
    while (status == VP8_STATUS_SUSPENDED) {
        const qint64 got = file.read(piece.data(), qint64(piece.size()));
        if (got <= 0) {
            failure = got < 0 ? file.errorString().toStdString() : "The picture file ends before its picture does.";
            return {};
        }
        status = WebPIAppend(decoder.get(), reinterpret_cast<const uint8_t*>(piece.data()), size_t(got));
    }
    if (status != VP8_STATUS_OK) {
        failure = "The WebP data is damaged (libwebp status " + std::to_string(int(status)) + ").";
        return {};
    }
    return image;
}
#else
// Without libwebp every WebP picture goes to Qt's reader.
TWebpKind WebpKindOf(const QByteArray&)
{
    return {};
}

QImage DecodeWebpAtSize(QIODevice&, QSize, bool, std::string& failure)
{
    failure = "The WebP decoder is not built in.";
    return {};
}
#endif

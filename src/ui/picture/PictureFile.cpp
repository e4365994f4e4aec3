#include "ui/picture/PictureFile.h"

#include "core/error/Protocol.h"
#include "core/error/SystemError.h"
#include "core/picture/PictureDataCheck.h"
#include "ui/picture/SvgReferences.h"

#include <QFileInfo>

#include <span>

TPictureFile::TPictureFile(const QString& fileName)
    : FileName(fileName)
    , File(fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists()) {
        Fail(PictureFailure::NotFound, {}, SystemCode::FileNotFound);
        return;
    }
    // Only a regular file: a FIFO would block the open, a device could stream without end.
    if (!info.isFile() || !File.open(QIODevice::ReadOnly)) {
        Fail(PictureFailure::CannotOpen, File.errorString().toStdString(), SystemCode::AccessDenied);
        return;
    }
    const qint64 size = File.size();
    if (size <= 0) {
        Fail(PictureFailure::Empty);
        return;
    }
    // Read, not mapped: a file shortened by another program while mapped would end the
    // process with a bus error. The copy serves the check and the detection of the format;
    // but for SVG, whose text is rewritten below, it is then dropped and the decoder reads the
    // file itself, so that a large photo's bytes and its decode never take memory together.
    Bytes = File.read(size);
    if (Bytes.size() != size) {
        Fail(PictureFailure::CannotOpen, File.errorString().toStdString());
        return;
    }
    const auto data = std::span(reinterpret_cast<const unsigned char*>(Bytes.constData()), size_t(Bytes.size()));
    if (CheckPictureData(data) == TPictureData::Truncated) {
        Fail(PictureFailure::Truncated);
        return;
    }
    Buffer.setBuffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader::setAllocationLimit(MaxDecodedMegabytes);
    Reader.setDevice(&Buffer);
    Reader.setAutoTransform(true);
    if (!Reader.canRead()) {
        Fail(PictureFailure::UnknownFormat, Reader.errorString().toStdString());
        return;
    }
    // The SVG renderer would open the files the picture names; it gets the text without them.
    if (Reader.format() == "svg" || Reader.format() == "svgz") {
        const std::optional<QByteArray> text =
            Reader.format() == "svgz" ? UnpackedSvgz(Bytes, qsizetype{MaxDecodedMegabytes} << 20) : Bytes;
        if (!text) {
            Fail(PictureFailure::CannotDecode, "The compressed SVG text cannot be unpacked.");
            return;
        }
        Reader.setDevice(nullptr);
        Buffer.close();
        Bytes = SvgWithoutExternalReferences(*text);
        Buffer.setBuffer(&Bytes);
        Buffer.open(QIODevice::ReadOnly);
        Reader.setDevice(&Buffer);
        if (!Reader.canRead()) {
            Fail(PictureFailure::CannotDecode, Reader.errorString().toStdString());
            return;
        }
    } else {
        Reader.setDevice(nullptr);
        Buffer.close();
        Bytes = QByteArray();
        if (!File.seek(0)) {
            Fail(PictureFailure::CannotOpen, File.errorString().toStdString());
            return;
        }
        Reader.setDevice(&File);
    }
    const QSize stored = Reader.size();
    if (!stored.isValid() || stored.isEmpty()) {
        Fail(PictureFailure::CannotDecode, "The picture's size cannot be read.");
        return;
    }
    if (int64_t{stored.width()} * stored.height() > MaxPicturePixels) {
        Fail(PictureFailure::TooLarge,
             std::to_string(stored.width()) + " x " + std::to_string(stored.height()) + " pixels");
        return;
    }
    // The decoder scales the picture as stored and turns it afterwards.
    Rotated = Reader.transformation() & QImageIOHandler::TransformationRotate90;
    ShownSize = Rotated ? stored.transposed() : stored;
}

void TPictureFile::Fail(const char* description, const std::string& detail, int32_t code)
{
    Failure = description;
    FailureDetail = detail;
    FailureCode = code;
    ShownSize = QSize(0, 0);
}

void TPictureFile::RaiseFailure() const
{
    Raise("TPictureFile::Open", Failure.empty() ? PictureFailure::CannotDecode : Failure, FileName.toStdString(),
          FailureDetail, FailureCode);
}

namespace {
int DecodeCounter = 0;
}  // namespace

int TPictureFile::DecodesRun()
{
    return DecodeCounter;
}

QImage TPictureFile::Decode(QSize size)
{
    if (!IsReadable())
        RaiseFailure();
    if (!Decoded.isNull() && Decoded.width() >= size.width() && Decoded.height() >= size.height())
        return Decoded.size() == size ? Decoded
                                      : Decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!Decoded.isNull()) {
        // A reader reads its device once: a new pass over it for the larger size.
        QIODevice* device = Reader.device();
        device->seek(0);
        Reader.setDevice(nullptr);
        Reader.setDevice(device);
        Reader.setAutoTransform(true);
    }
    Reader.setScaledSize(Rotated ? size.transposed() : size);
    ++DecodeCounter;
    QImage image = Reader.read();
    if (image.isNull())
        Raise("TPictureFile::Decode", PictureFailure::CannotDecode, FileName.toStdString(),
              Reader.errorString().toStdString());
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Decoded = image;
    return image;
}

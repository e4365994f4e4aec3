#include "ui/picture/PictureFile.h"

#include "core/error/Protocol.h"
#include "core/game/CarriedPicture.h"
#include "core/error/SystemError.h"
#include "core/picture/PictureDataCheck.h"
#include "platform/Memory.h"
#include "ui/picture/SvgReferences.h"
#include "ui/picture/WebpPicture.h"

#include <QFileInfo>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {
// The file as the check of a cut-short picture reads it, a piece at a time.
class TFileBytes : public IPictureBytes {
public:
    TFileBytes(QIODevice& file, qint64 size)
        : File(file)
        , Size_(uint64_t(size))
    {
    }
    uint64_t Size() const override { return Size_; }
    size_t Read(uint64_t at, unsigned char* into, size_t count) override
    {
        if (!File.seek(qint64(at))) {
            Failed_ = true;
            return 0;
        }
        const qint64 got = File.read(reinterpret_cast<char*>(into), qint64(count));
        if (got < 0) {
            Failed_ = true;
            return 0;
        }
        return size_t(got);
    }
    // A read failed: the file is unreadable, not cut short.
    bool Failed() const { return Failed_; }

private:
    QIODevice& File;
    uint64_t Size_;
    bool Failed_ = false;
};
}  // namespace

namespace {
constexpr qint64 HashPieceBytes = 256 << 10;
constexpr qint64 MostWaitingBytes = 8 << 20;
}  // namespace

struct THashedFile::THashing {
    THashing()
        : Thread([this] { Run(); })
    {
    }
    ~THashing() { End(); }
    void Hand(QByteArray piece)
    {
        std::unique_lock lock(Mutex);
        Changed.wait(lock, [&] { return Waiting < MostWaitingBytes; });
        Waiting += piece.size();
        Pieces.push_back(std::move(piece));
        Changed.notify_all();
    }
    // Once every piece handed over is hashed.
    std::string Result()
    {
        End();
        return Hash.result().toHex().toStdString();
    }

private:
    void End()
    {
        {
            std::lock_guard lock(Mutex);
            Ending = true;
        }
        Changed.notify_all();
        if (Thread.joinable())
            Thread.join();
    }
    void Run()
    {
        std::unique_lock lock(Mutex);
        for (;;) {
            Changed.wait(lock, [&] { return !Pieces.empty() || Ending; });
            if (Pieces.empty())
                return;
            QByteArray piece = std::move(Pieces.front());
            Pieces.pop_front();
            lock.unlock();
            Hash.addData(piece);
            lock.lock();
            Waiting -= piece.size();
            Changed.notify_all();
        }
    }

    QCryptographicHash Hash{QCryptographicHash::Sha256};  // the thread's until it ends
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<QByteArray> Pieces;
    qint64 Waiting = 0;
    bool Ending = false;
    std::thread Thread;  // last: starts once the rest is made
};

THashedFile::THashedFile(QIODevice& file)
    : File(file)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

THashedFile::~THashedFile() = default;

void THashedFile::Add(const char* data, qint64 count)
{
    while (count > 0) {
        const qint64 taken = std::min(count, HashPieceBytes - qint64(Piece.size()));
        Piece.append(data, taken);
        data += taken;
        count -= taken;
        if (Piece.size() >= HashPieceBytes)
            Send();
    }
}

void THashedFile::Send()
{
    if (Piece.isEmpty())
        return;
    if (!Hashing)
        Hashing = std::make_unique<THashing>();
    Hashing->Hand(std::move(Piece));
    Piece = QByteArray();
}

void THashedFile::Finish()
{
    if (Finished)
        return;
    Finished = true;
    Send();
    if (!Hashing)
        Hashing = std::make_unique<THashing>();  // an empty file's hash
    Result = Hashing->Result();
}

bool THashedFile::seek(qint64 position)
{
    return QIODevice::seek(position) && File.seek(position);
}

qint64 THashedFile::readData(char* data, qint64 maxSize)
{
    if (File.pos() != pos() && !File.seek(pos()))
        return -1;
    const qint64 at = pos();
    const qint64 got = File.read(data, maxSize);
    if (got > 0)
        Feed(at, data, got);
    return got;
}

void THashedFile::Feed(qint64 at, const char* data, qint64 count)
{
    if (Finished)
        return;  // the identity is taken: what is read after it was read before
    if (at > Hashed && !CatchUpTo(at))
        return;
    // Read again (a decoder that goes back) or partly new: only the new part counts.
    if (at + count > Hashed) {
        const qint64 skip = Hashed - at;
        Add(data + skip, count - skip);
        Hashed = at + count;
    }
}

bool THashedFile::CatchUpTo(qint64 end)
{
    if (Failed)
        return false;
    const qint64 kept = File.pos();
    char buffer[64 * 1024];
    while (Hashed < end) {
        const qint64 got = File.seek(Hashed) ? File.read(buffer, std::min<qint64>(sizeof buffer, end - Hashed)) : -1;
        if (got <= 0) {
            Failed = true;
            break;
        }
        Add(buffer, got);
        Hashed += got;
    }
    File.seek(kept);
    return !Failed;
}

std::string THashedFile::Identity()
{
    if (Finished)
        return Failed ? std::string() : Result;
    if (!CatchUpTo(File.size()))
        return {};
    Finish();
    return Result;
}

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
    Hashed = std::make_unique<THashedFile>(File);
    Open(File, File.size());
}

TPictureFile::TPictureFile(std::shared_ptr<const TCarriedPicture> carried)
    : FileName(QString::fromStdString(carried->FileName))
    , Carried(std::move(carried))
    , CarriedBytes(QByteArray::fromRawData(Carried->Bytes.data(), qsizetype(Carried->Bytes.size())))
    , Source(&CarriedSource)
{
    CarriedSource.setBuffer(&CarriedBytes);
    CarriedSource.open(QIODevice::ReadOnly);
    Open(CarriedSource, CarriedSource.size());
}

void TPictureFile::Open(QIODevice& source, qint64 size)
{
    // A decode's and a board's pixel buffers are megabytes each: freed into the heap, they
    // would stay with the process and every load would add to the peak.
    KeepLargeBlocksMapped(LargeBufferBytes);
    if (size <= 0) {
        Fail(PictureFailure::Empty);
        return;
    }
    // Read, not mapped: a file shortened by another program while mapped would end the
    // process with a bus error. The check reads it a piece at a time and the decoder reads it
    // itself, so that a large photo's bytes and its decode never take memory together; only
    // an SVG's text, which is rewritten below, is read whole.
    TFileBytes pieces(source, size);
    // False, with the failure set, when the file could not be read or ends too soon.
    const auto passes = [&](TPictureData data) {
        if (pieces.Failed())
            Fail(PictureFailure::CannotOpen, source.errorString().toStdString());
        else if (data == TPictureData::Truncated)
            Fail(PictureFailure::Truncated);
        else
            return true;
        return false;
    };
    if (!passes(CheckPictureData(pieces)))
        return;
    if (!source.seek(0)) {
        Fail(PictureFailure::CannotOpen, source.errorString().toStdString());
        return;
    }
    // The GIF decoder draws on a canvas as large as the header claims before it reads a pixel,
    // even when only asked whether it can read the file, and the size it reports may leave out
    // what the first image claims. It is the decoder of a GIF's header, and of any file named
    // .gif (whatever its header says) that it can start to decode.
    const QByteArray header = source.peek(6);
    const bool gifHeader = header == "GIF87a" || header == "GIF89a";
    const QString suffix = QFileInfo(FileName).suffix();
    const bool gifByName = suffix.compare("gif", Qt::CaseInsensitive) == 0;
    if (gifByName || gifHeader) {
        const TClaimedSize canvas = ClaimedGifSize(pieces);
        if (pieces.Failed() || !source.seek(0)) {
            Fail(PictureFailure::CannotOpen, source.errorString().toStdString());
            return;
        }
        if (canvas.Width * canvas.Height > uint64_t{MaxGifCanvasPixels}) {
            Fail(PictureFailure::TooLarge,
                 std::to_string(canvas.Width) + " x " + std::to_string(canvas.Height) + " pixels");
            return;
        }
    }
    QImageReader::setAllocationLimit(MaxDecodedMegabytes);
    Reader.setDevice(&source);
    // A file's reader knows the format by the file's name too; bytes in memory say it by their
    // picture file's name, tried first, before their content.
    if (Carried)
        Reader.setFormat(suffix.toLower().toLatin1());
    Reader.setAutoTransform(true);
    if (!Reader.canRead()) {
        Fail(PictureFailure::UnknownFormat, Reader.errorString().toStdString());
        return;
    }
    // The check for a file cut short knows a GIF by its header, and has checked one that has
    // it; the decoder takes more.
    if (Reader.format() == "gif" && !gifHeader && !passes(CheckGifData(pieces)))
        return;
    // The SVG renderer would open the files the picture names; it gets the text without them.
    if (Reader.format() == "svg" || Reader.format() == "svgz") {
        const bool packed = Reader.format() == "svgz";
        Reader.setDevice(nullptr);
        if (!source.seek(0)) {
            Fail(PictureFailure::CannotOpen, source.errorString().toStdString());
            return;
        }
        const QByteArray bytes = source.read(size);
        if (bytes.size() != size) {
            Fail(PictureFailure::CannotOpen, source.errorString().toStdString());
            return;
        }
        SvgIdentity = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
        const std::optional<QByteArray> text =
            packed ? UnpackedSvgz(bytes, qsizetype{MaxDecodedMegabytes} << 20) : bytes;
        if (!text) {
            Fail(PictureFailure::CannotDecode, "The compressed SVG text cannot be unpacked.");
            return;
        }
        Bytes = SvgWithoutExternalReferences(*text);
        Buffer.setBuffer(&Bytes);
        Buffer.open(QIODevice::ReadOnly);
        Reader.setDevice(&Buffer);
        if (!Reader.canRead()) {
            Fail(PictureFailure::CannotDecode, Reader.errorString().toStdString());
            return;
        }
    } else {
        if (Reader.format() == "webp") {
            const TWebpKind kind = WebpKindOf(source.peek(qint64{64} << 10));
            Webp = kind.Still;
            WebpAlpha = kind.Alpha;
        }
        // A fresh pass over the file for the decoder, from its start, through the hash (bytes
        // in memory have theirs already).
        Reader.setDevice(nullptr);
        QIODevice* decoded = Hashed ? static_cast<QIODevice*>(Hashed.get()) : &source;
        if (!source.seek(0) || !decoded->seek(0)) {
            Fail(PictureFailure::CannotOpen, source.errorString().toStdString());
            return;
        }
        Reader.setDevice(decoded);
        Reader.setAutoTransform(true);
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
    Raise(FailureFunction, Failure.empty() ? PictureFailure::CannotDecode : Failure, FileName.toStdString(),
          FailureDetail, FailureCode);
}

namespace {
// Loads decode in a worker thread as well as on the window's.
std::atomic<int> DecodeCounter = 0;
}  // namespace

int TPictureFile::DecodesRun()
{
    return DecodeCounter;
}

QImage TPictureFile::Decode(QSize size)
{
    if (!IsReadable())
        RaiseFailure();
    QImage image;
    if (!DecodeInto(size, image))
        RaiseFailure();
    return image;
}

std::string TPictureFile::Identity()
{
    if (!IsReadable())
        return {};
    if (Carried)
        return Carried->Sha256;
    return Reader.device() == &Buffer ? SvgIdentity : Hashed->Identity();
}

bool TPictureFile::DecodeInto(QSize size, QImage& image)
{
    if (!Decoded.isNull() && Decoded.width() >= size.width() && Decoded.height() >= size.height()) {
        image = Decoded.size() == size ? Decoded
                                       : Decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return true;
    }
    QIODevice* device = Reader.device();
    if (!Decoded.isNull()) {
        // A reader reads its device once: a new pass over it for the larger size.
        device->seek(0);
        Reader.setDevice(nullptr);
        Reader.setDevice(device);
        Reader.setAutoTransform(true);
    }
    if (Webp) {
        std::string failure;
        ++DecodeCounter;
        image = DecodeWebpAtSize(*Source, size, WebpAlpha, failure);
        if (image.isNull()) {
            FailureFunction = "TPictureFile::Decode";
            Fail(PictureFailure::CannotDecode, failure);
            return false;
        }
        Decoded = image;
        return true;
    }
    Reader.setScaledSize(Rotated ? size.transposed() : size);
    ++DecodeCounter;
    image = Reader.read();
    if (image.isNull()) {
        FailureFunction = "TPictureFile::Decode";
        Fail(PictureFailure::CannotDecode, Reader.errorString().toStdString());
        return false;
    }
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Decoded = image;
    return true;
}

#pragma once
// A picture file opened for one load. Opening reads the file and decodes only its header: the
// size as shown (the photo's orientation tag applied) and whether the file is whole. The one
// decode then runs at the size the control needs, so that a JPEG is decoded at a reduced scale
// and no full-size copy of a large photo is ever made. The check of a cut-short file reads it
// a piece at a time; the decoder reads the file, which stays open with the object. Only an
// SVG's text is held whole, rewritten. A still WebP picture is decoded by libwebp, which
// scales while it decodes (WebpPicture.h).
//
// Outside input: a file that is missing, empty, cut short, not a picture, or that claims a
// size beyond MaxPicturePixels fails with one of the descriptions below, Parameter1 the file
// name and Parameter2 the decoder's own text where it gave one.
//
// A picture a game file carries is opened from its bytes in memory the same way, through the
// same checks and the same one decode; its identity is the hash the game file gave and the
// game checked.

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include <cstdint>
#include <memory>
#include <string>

struct TCarriedPicture;

namespace PictureFailure {
inline constexpr const char* NotFound = "The picture file does not exist.";
inline constexpr const char* CannotOpen = "The picture file cannot be opened.";
inline constexpr const char* Empty = "The picture file is empty.";
inline constexpr const char* Truncated = "The picture file ends before its picture does.";
inline constexpr const char* UnknownFormat = "The file is not a picture of a known format.";
inline constexpr const char* TooLarge = "The picture is too large to load.";
inline constexpr const char* CannotDecode = "The picture cannot be decoded.";
}  // namespace PictureFailure

// About 268 megapixels (16384 x 16384): far beyond any camera, far below what would exhaust
// memory. A header claiming more is refused before anything is decoded.
inline constexpr int64_t MaxPicturePixels = int64_t{1} << 28;
// The GIF decoder cannot decode at a smaller size and draws on its whole canvas, which it keeps
// twice (the frame, and what the next frame's disposal restores) beside the picture it returns:
// at the pixel limit that is over 2 GB for a file of a few bytes. A claimed canvas beyond this
// (8192 x 8192, far beyond any real GIF) is refused as too large.
inline constexpr int64_t MaxGifCanvasPixels = int64_t{1} << 26;
// What a decoder may allocate for one picture, in megabytes (16-bit colour at the pixel limit).
inline constexpr int MaxDecodedMegabytes = 2048;
// Blocks from this size up are mapped on their own and unmapped when freed (glibc).
inline constexpr int LargeBufferBytes = 256 << 10;

// The file as the decoder reads it, hashed on the way: every byte of the file once and in
// order, so that the picture's identity is that of the bytes that were decoded, taken without
// a read of its own. What the decoder skips or leaves at the end is read when the identity is
// asked for. The hash runs on a thread of its own, beside the decode: inline, it cost a 24 MP
// JPEG's load half as long again as the decode.
class THashedFile : public QIODevice {
public:
    explicit THashedFile(QIODevice& file);
    ~THashedFile() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return File.size(); }
    bool seek(qint64 position) override;
    // SHA-256 of the whole file, in hexadecimal; empty when the file could not be read whole.
    std::string Identity();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Hashes the file up to `end`, reading what the decoder has not read.
    bool CatchUpTo(qint64 end);
    void Feed(qint64 at, const char* data, qint64 count);
    // Hands bytes to the hashing thread, in pieces of a quarter megabyte; at most a few
    // megabytes wait at a time. Finish hands the rest and waits for the hash.
    void Add(const char* data, qint64 count);
    void Send();
    void Finish();

    QIODevice& File;
    qint64 Hashed = 0;
    bool Failed = false;
    QByteArray Piece;  // bytes not yet handed over
    struct THashing;
    std::unique_ptr<THashing> Hashing;  // started by the first bytes
    std::string Result;
    bool Finished = false;
};

class TPictureFile {
public:
    explicit TPictureFile(const QString& fileName);
    // The bytes a game file carries, named as the picture file was; kept alive with the object.
    explicit TPictureFile(std::shared_ptr<const TCarriedPicture> carried);
    TPictureFile(const TPictureFile&) = delete;
    TPictureFile& operator=(const TPictureFile&) = delete;

    // True when the header was read and the file is whole; otherwise RaiseFailure tells why.
    bool IsReadable() const { return Failure.empty(); }
    [[noreturn]] void RaiseFailure() const;

    // The picture's size as shown; 0 x 0 when not readable.
    QSize Size() const { return ShownSize; }

    // The whole picture scaled to exactly `size` (as shown, orientation applied). Raises when
    // the file cannot be decoded after all. The file is decoded once: a later call for a size
    // no larger is scaled from that decode, one for a larger size decodes again.
    QImage Decode(QSize size);
    // How many decodes this process has run (what a re-fit or a load costs).
    static int DecodesRun();

    // The picture's identity: SHA-256 of the file's bytes as they were read for the decode, in
    // hexadecimal; empty when the file cannot be read whole.
    std::string Identity();

private:
    // Everything after the source is open: the checks, the header, the decoder's device.
    void Open(QIODevice& source, qint64 size);
    void Fail(const char* description, const std::string& detail = {}, int32_t code = 0);
    // The one decode of both Decode and TryDecode; its failure left in the Failure fields.
    bool DecodeInto(QSize size, QImage& image);

    QString FileName;
    QFile File;
    std::shared_ptr<const TCarriedPicture> Carried;  // or the bytes a game file carries
    QByteArray CarriedBytes;                         // a view of them, not a copy
    QBuffer CarriedSource;
    QIODevice* Source = &File;               // the file, or the carried bytes
    std::unique_ptr<THashedFile> Hashed;     // what the decoder reads a file through
    std::string SvgIdentity;   // an SVG's, whose text is read whole
    QByteArray Bytes;  // an SVG's rewritten text
    QBuffer Buffer;
    QImageReader Reader;
    QSize ShownSize;
    bool Rotated = false;  // the orientation tag turns the picture by a quarter
    bool Webp = false;     // a still WebP picture, decoded by libwebp at the size asked for
    bool WebpAlpha = false;
    std::string FailureFunction = "TPictureFile::Open";
    std::string Failure;
    std::string FailureDetail;
    int32_t FailureCode = 0;
    QImage Decoded;  // the last decode, kept for the calls after it
};

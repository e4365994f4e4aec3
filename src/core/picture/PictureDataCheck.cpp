#include "core/picture/PictureDataCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The file seen through one piece held at a time; reads past the end give nothing.
class TPieceWindow {
public:
    // Over data held whole: no copy.
    explicit TPieceWindow(std::span<const unsigned char> data)
        : Data(data.data())
        , Count(data.size())
        , Size_(data.size())
    {
    }
    TPieceWindow(IPictureBytes& source, size_t pieceSize)
        : Source(&source)
        , Size_(source.Size())
        , Buffer(std::max<size_t>(pieceSize, 1))
    {
    }

    uint64_t Size() const { return Size_; }

    // The byte at `at`, which must be below Size(); -1 when the data proved to end before it.
    int At(uint64_t at)
    {
        if (!Holds(at) && !Load(at))
            return -1;
        return Data[at - Start];
    }

    // Whether the data reaches `at` (every byte before it can be read).
    bool Reaches(uint64_t at)
    {
        return at == 0 || (at <= Size_ && At(at - 1) >= 0);
    }

    // The offset of the first byte `value` at or after `from`; Size() when there is none.
    uint64_t Find(uint64_t from, unsigned char value)
    {
        while (from < Size_) {
            if (!Holds(from) && !Load(from))
                return Size_;
            const size_t offset = size_t(from - Start);
            if (const void* found = std::memchr(Data + offset, value, Count - offset))
                return Start + uint64_t(static_cast<const unsigned char*>(found) - Data);
            from = Start + Count;
        }
        return Size_;
    }

private:
    bool Holds(uint64_t at) const { return at >= Start && at - Start < Count; }

    bool Load(uint64_t at)
    {
        if (!Source || at >= Size_)
            return false;
        Count = Source->Read(at, Buffer.data(), size_t(std::min<uint64_t>(Buffer.size(), Size_ - at)));
        Start = at;
        Data = Buffer.data();
        if (Count == 0)
            Size_ = at;  // the data ends here after all
        else if (Count < std::min<uint64_t>(Buffer.size(), Size_ - at))
            Size_ = at + Count;
        return Count > 0;
    }

    IPictureBytes* Source = nullptr;
    const unsigned char* Data = nullptr;
    uint64_t Start = 0;
    size_t Count = 0;
    uint64_t Size_ = 0;
    std::vector<unsigned char> Buffer;
};

// A little-endian number of `count` bytes at `at`, all of which the caller knows are there.
uint32_t LittleEndian(TPieceWindow& data, uint64_t at, unsigned count)
{
    uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i)
        value |= uint32_t(data.At(at + i) & 0xFF) << (8 * i);
    return value;
}

bool StartsWith(TPieceWindow& data, const char* magic, unsigned count)
{
    if (data.Size() < count)
        return false;
    for (unsigned i = 0; i < count; ++i)
        if (data.At(i) != static_cast<unsigned char>(magic[i]))
            return false;
    return true;
}

// Walks the markers from SOI to EOI, skipping each segment by its length and each scan's
// entropy-coded data up to the next marker (0xFF followed by anything but a stuffed 0x00 or a
// restart marker).
TPictureData CheckJpeg(TPieceWindow& data)
{
    uint64_t at = 2;
    while (at < data.Size()) {
        int byte = data.At(at);
        if (byte < 0)
            break;
        if (byte != 0xFF) {  // stray bytes before a marker, as the decoder skips them
            ++at;
            continue;
        }
        while (at < data.Size() && (byte = data.At(at)) == 0xFF)
            ++at;
        if (at >= data.Size() || byte < 0)
            break;
        const int marker = byte;
        ++at;
        if (marker == 0xD9)
            return TPictureData::Complete;
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > data.Size())
            break;
        const int high = data.At(at), low = data.At(at + 1);
        if (high < 0 || low < 0)
            break;
        const uint64_t length = uint64_t(high) << 8 | uint64_t(low);
        if (length < 2)
            return TPictureData::Truncated;
        at += length;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data of the scan.
        for (;;) {
            at = data.Find(at, 0xFF);
            if (at + 1 >= data.Size())
                return TPictureData::Truncated;
            const int next = data.At(at + 1);
            if (next < 0)
                return TPictureData::Truncated;
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                at += next == 0xFF ? 1 : 2;
                continue;
            }
            break;  // a marker: back to the marker walk
        }
    }
    return TPictureData::Truncated;
}

// Skips a chain of data sub-blocks; false when the data ends inside it.
bool SkipSubBlocks(TPieceWindow& data, uint64_t& at)
{
    while (at < data.Size()) {
        const int count = data.At(at++);
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        at += uint64_t(count);
    }
    return false;
}

// Walks a GIF's blocks to its first image descriptor; `at` is then the offset of the
// descriptor's fields, after its 0x2C. False when the data ends or breaks off before one.
bool FindFirstGifImage(TPieceWindow& data, uint64_t& at)
{
    at = 13;  // header and logical screen descriptor
    if (!data.Reaches(at))
        return false;
    const int screenFlags = data.At(10);
    if (screenFlags & 0x80)
        at += 3u << ((screenFlags & 0x07) + 1);
    while (at < data.Size()) {
        const int introducer = data.At(at++);
        if (introducer < 0)
            return false;
        if (introducer == 0x3B)  // trailer before any image: nothing to show
            return false;
        if (introducer == 0x21) {
            if (at >= data.Size())
                return false;
            ++at;  // label
            if (!SkipSubBlocks(data, at))
                return false;
            continue;
        }
        return introducer == 0x2C;
    }
    return false;
}

TPictureData CheckGif(TPieceWindow& data)
{
    uint64_t at = 0;
    if (!FindFirstGifImage(data, at) || !data.Reaches(at + 9))
        return TPictureData::Truncated;
    const int flags = data.At(at + 8);
    at += 9;
    if (flags & 0x80)
        at += 3u << ((flags & 0x07) + 1);
    ++at;  // minimum code size
    // The first image is the one shown; what follows it does not matter.
    return data.Reaches(at) && SkipSubBlocks(data, at) ? TPictureData::Complete : TPictureData::Truncated;
}

TPictureData CheckBmp(TPieceWindow& data)
{
    if (!data.Reaches(26))
        return TPictureData::Truncated;
    const uint32_t pixelOffset = LittleEndian(data, 10, 4);
    const uint32_t headerSize = LittleEndian(data, 14, 4);
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bitCount = 0;
    uint32_t compression = 0;
    if (headerSize == 12) {
        width = LittleEndian(data, 18, 2);
        height = LittleEndian(data, 20, 2);
        bitCount = LittleEndian(data, 24, 2);
    } else {
        if (!data.Reaches(34))
            return TPictureData::Truncated;
        width = static_cast<int32_t>(LittleEndian(data, 18, 4));
        height = static_cast<int32_t>(LittleEndian(data, 22, 4));
        bitCount = LittleEndian(data, 28, 2);
        compression = LittleEndian(data, 30, 4);
    }
    // Run-length and embedded JPEG or PNG data have no fixed size; their decoders judge them.
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (!uncompressed || width <= 0 || bitCount == 0)
        return TPictureData::Complete;
    if (height < 0)
        height = -height;
    // Width and bit count come from the file: the rows' total is compared by division, as
    // their product can pass 64 bits.
    const int64_t rowBytes = (width * bitCount + 31) / 32 * 4;
    // The last byte is read, so that a file shorter than it says is found too.
    if (!data.Reaches(data.Size()) || data.Size() < pixelOffset)
        return TPictureData::Truncated;
    const uint64_t available = data.Size() - pixelOffset;
    return static_cast<uint64_t>(height) <= available / static_cast<uint64_t>(rowBytes) ? TPictureData::Complete
                                                                                          : TPictureData::Truncated;
}

// The chunks of a PNG up to its end chunk: a chunk other than the image data that claims more
// bytes than the file holds is cut short. The PNG decoder allocates such a chunk's whole claimed
// length before it reads it (up to 2 GB for a file of a few hundred bytes); the image data it
// reads a piece at a time, and it refuses image data that ends too soon by itself.
TPictureData CheckPng(TPieceWindow& data)
{
    const auto bigEndian = [&](uint64_t at) {
        uint32_t value = 0;
        for (unsigned i = 0; i < 4; ++i)
            value = value << 8 | uint32_t(data.At(at + i) & 0xFF);
        return value;
    };
    uint64_t at = 8;
    while (data.Reaches(at + 8)) {
        const uint64_t length = bigEndian(at);
        const bool imageData = data.At(at + 4) == 'I' && data.At(at + 5) == 'D' && data.At(at + 6) == 'A' &&
                               data.At(at + 7) == 'T';
        const bool end = data.At(at + 4) == 'I' && data.At(at + 5) == 'E' && data.At(at + 6) == 'N' &&
                         data.At(at + 7) == 'D';
        if (end)
            return TPictureData::Complete;
        const uint64_t next = at + 12 + length;  // length, type, data, check sum
        if (!data.Reaches(next))
            return imageData ? TPictureData::Complete : TPictureData::Truncated;
        at = next;
    }
    return TPictureData::Complete;
}

TPictureData Check(TPieceWindow& data)
{
    if (StartsWith(data, "\x89PNG\r\n\x1a\n", 8))
        return CheckPng(data);
    if (StartsWith(data, "\xFF\xD8\xFF", 3))
        return CheckJpeg(data);
    if (StartsWith(data, "GIF87a", 6) || StartsWith(data, "GIF89a", 6))
        return CheckGif(data);
    if (StartsWith(data, "BM", 2))
        return CheckBmp(data);
    return TPictureData::Complete;
}
}  // namespace

TPictureData CheckPictureData(IPictureBytes& bytes, size_t pieceSize)
{
    TPieceWindow window(bytes, pieceSize);
    return Check(window);
}

TPictureData CheckGifData(IPictureBytes& bytes, size_t pieceSize)
{
    TPieceWindow window(bytes, pieceSize);
    return CheckGif(window);
}

TPictureData CheckPictureData(std::span<const unsigned char> data)
{
    TPieceWindow window(data);
    return Check(window);
}

TClaimedSize ClaimedGifSize(IPictureBytes& bytes)
{
    TPieceWindow data(bytes, PictureCheckPiece);
    if (!data.Reaches(10))
        return {};
    uint64_t at = 0;
    if (!FindFirstGifImage(data, at) || !data.Reaches(at + 8))
        return {};  // no image, no canvas
    // The image may reach past the screen, or stand in for a side the screen leaves at 0.
    const uint64_t width = std::max<uint64_t>(LittleEndian(data, 6, 2), uint64_t{LittleEndian(data, at, 2)} +
                                                                             LittleEndian(data, at + 4, 2));
    const uint64_t height = std::max<uint64_t>(LittleEndian(data, 8, 2), uint64_t{LittleEndian(data, at + 2, 2)} +
                                                                              LittleEndian(data, at + 6, 2));
    return {width, height};
}

#include "core/picture/PictureDataCheck.h"

#include <cstdint>
#include <cstring>

namespace {
using Bytes = std::span<const unsigned char>;

uint32_t LittleEndian(Bytes data, size_t at, size_t count)
{
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value |= uint32_t{data[at + i]} << (8 * i);
    return value;
}

bool StartsWith(Bytes data, const char* magic, size_t count)
{
    return data.size() >= count && std::memcmp(data.data(), magic, count) == 0;
}

// Walks the markers from SOI to EOI, skipping each segment by its length and each scan's
// entropy-coded data up to the next marker (0xFF followed by anything but a stuffed 0x00 or a
// restart marker).
TPictureData CheckJpeg(Bytes data)
{
    size_t at = 2;
    const size_t size = data.size();
    while (at < size) {
        if (data[at] != 0xFF) {  // stray bytes before a marker, as the decoder skips them
            ++at;
            continue;
        }
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            break;
        const unsigned char marker = data[at++];
        if (marker == 0xD9)
            return TPictureData::Complete;
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > size)
            break;
        const size_t length = size_t{data[at]} << 8 | data[at + 1];
        if (length < 2)
            return TPictureData::Truncated;
        at += length;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data of the scan.
        for (;;) {
            const void* found = at < size ? std::memchr(data.data() + at, 0xFF, size - at) : nullptr;
            if (!found)
                return TPictureData::Truncated;
            at = static_cast<size_t>(static_cast<const unsigned char*>(found) - data.data());
            if (at + 1 >= size)
                return TPictureData::Truncated;
            const unsigned char next = data[at + 1];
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
bool SkipSubBlocks(Bytes data, size_t& at)
{
    while (at < data.size()) {
        const size_t count = data[at++];
        if (count == 0)
            return true;
        at += count;
    }
    return false;
}

TPictureData CheckGif(Bytes data)
{
    size_t at = 13;  // header and logical screen descriptor
    if (data.size() < at)
        return TPictureData::Truncated;
    if (data[10] & 0x80)
        at += 3u << ((data[10] & 0x07) + 1);
    while (at < data.size()) {
        const unsigned char introducer = data[at++];
        if (introducer == 0x3B)  // trailer before any image: nothing to show
            return TPictureData::Truncated;
        if (introducer == 0x21) {
            if (at >= data.size())
                break;
            ++at;  // label
            if (!SkipSubBlocks(data, at))
                break;
            continue;
        }
        if (introducer != 0x2C)
            return TPictureData::Truncated;
        if (at + 9 > data.size())
            break;
        const unsigned char flags = data[at + 8];
        at += 9;
        if (flags & 0x80)
            at += 3u << ((flags & 0x07) + 1);
        ++at;  // minimum code size
        // The first image is the one shown; what follows it does not matter.
        return at <= data.size() && SkipSubBlocks(data, at) ? TPictureData::Complete : TPictureData::Truncated;
    }
    return TPictureData::Truncated;
}

TPictureData CheckBmp(Bytes data)
{
    if (data.size() < 26)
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
        if (data.size() < 34)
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
    if (data.size() < pixelOffset)
        return TPictureData::Truncated;
    const uint64_t available = data.size() - pixelOffset;
    return static_cast<uint64_t>(height) <= available / static_cast<uint64_t>(rowBytes) ? TPictureData::Complete
                                                                                          : TPictureData::Truncated;
}
}  // namespace

TPictureData CheckPictureData(Bytes data)
{
    if (StartsWith(data, "\xFF\xD8\xFF", 3))
        return CheckJpeg(data);
    if (StartsWith(data, "GIF87a", 6) || StartsWith(data, "GIF89a", 6))
        return CheckGif(data);
    if (StartsWith(data, "BM", 2))
        return CheckBmp(data);
    return TPictureData::Complete;
}

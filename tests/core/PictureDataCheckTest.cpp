#include "core/picture/PictureDataCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

Bytes Of(std::initializer_list<int> values)
{
    Bytes bytes;
    for (int value : values)
        bytes.push_back(static_cast<unsigned char>(value));
    return bytes;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Segment(int marker, size_t payload, int fill = 0x11)
{
    Bytes bytes = Of({0xFF, marker, int((payload + 2) >> 8), int((payload + 2) & 0xFF)});
    bytes.insert(bytes.end(), payload, static_cast<unsigned char>(fill));
    return bytes;
}

// A JPEG's skeleton: an APP1 segment holding a thumbnail's end marker, tables, a scan whose
// data holds stuffed bytes and a restart marker, a second scan, the end marker.
Bytes Jpeg()
{
    Bytes thumbnailEnd = Of({0xFF, 0xE1, 0x00, 0x06, 0xFF, 0xD9, 0xFF, 0xD9});
    Bytes entropy = Of({0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0x78, 0xFF, 0xFF});
    return Of({0xFF, 0xD8}) + thumbnailEnd + Segment(0xDB, 67) + Segment(0xC2, 15) + Segment(0xDA, 10) +
           entropy + Segment(0xC4, 20) + Segment(0xDA, 10) + Of({0x9A, 0xFF, 0x00}) + Of({0xFF, 0xD9});
}

Bytes Gif(bool globalTable)
{
    Bytes bytes = Of({'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, globalTable ? 0x80 : 0x00, 0, 0});
    if (globalTable)
        bytes = bytes + Of({0, 0, 0, 255, 255, 255});
    bytes = bytes + Of({0x21, 0xF9, 4, 0, 0, 0, 0, 0});                 // graphic control extension
    bytes = bytes + Of({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0});              // image descriptor
    bytes = bytes + Of({2, 3, 0x84, 0x1D, 0x05, 0}) + Of({0x3B});       // image data and trailer
    return bytes;
}

Bytes Bmp(int width, int height, int bitCount, int compression)
{
    const int rowBytes = (width * bitCount + 31) / 32 * 4;
    const int offset = 54;
    auto le32 = [](uint32_t v) { return Of({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)}); };
    Bytes bytes = Of({'B', 'M'}) + le32(offset + rowBytes * std::abs(height)) + le32(0) + le32(offset) + le32(40) +
                  le32(uint32_t(width)) + le32(uint32_t(height)) + Of({1, 0, bitCount, 0}) + le32(compression);
    bytes.resize(offset, 0);
    bytes.resize(offset + rowBytes * std::abs(height), 0x7F);
    return bytes;
}

TPictureData Check(const Bytes& bytes)
{
    return CheckPictureData(std::span<const unsigned char>(bytes.data(), bytes.size()));
}

// The bytes handed out a few at a time, as a file is read; `readable` of them at most (a
// file that shrank, or a read that failed, after its size was taken).
class TPieces : public IPictureBytes {
public:
    TPieces(const Bytes& bytes, size_t readable)
        : Data(bytes)
        , Readable(readable)
    {
    }
    uint64_t Size() const override { return Data.size(); }
    size_t Read(uint64_t at, unsigned char* into, size_t count) override
    {
        EXPECT_LT(at, Data.size());
        ++Reads;
        LargestRead = std::max(LargestRead, count);
        const size_t end = std::min<size_t>(Readable, size_t(at) + count);
        if (at >= end)
            return 0;
        std::copy(Data.begin() + std::ptrdiff_t(at), Data.begin() + std::ptrdiff_t(end), into);
        return end - size_t(at);
    }
    int Reads = 0;
    size_t LargestRead = 0;

private:
    const Bytes& Data;
    size_t Readable;
};

Bytes Cut(Bytes bytes, size_t keep)
{
    bytes.resize(keep);
    return bytes;
}
}  // namespace

TEST(PictureDataCheck, whole_files_pass_and_every_cut_before_the_end_is_found)
{
    const struct {
        const char* name;
        Bytes whole;
        size_t firstCompleteLength;  // the shortest cut that still holds the whole picture
        size_t magicLength;          // shorter cuts are not recognised; their decoders refuse them
    } cases[] = {
        {"jpeg", Jpeg(), Jpeg().size(), 3},
        {"gif with colour table", Gif(true), Gif(true).size() - 1, 6},
        {"gif without colour table", Gif(false), Gif(false).size() - 1, 6},
        {"bmp 24 bits", Bmp(3, 2, 24, 0), Bmp(3, 2, 24, 0).size(), 2},
        {"bmp top-down 32 bits", Bmp(5, -4, 32, 3), Bmp(5, -4, 32, 3).size(), 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Check(c.whole), TPictureData::Complete) << c.name;
        EXPECT_EQ(Check(c.whole + Of({0, 1, 2})), TPictureData::Complete) << c.name << " with trailing bytes";
        for (size_t keep = c.magicLength; keep < c.whole.size(); ++keep) {
            const TPictureData expected =
                keep >= c.firstCompleteLength ? TPictureData::Complete : TPictureData::Truncated;
            EXPECT_EQ(Check(Cut(c.whole, keep)), expected) << c.name << " cut to " << keep;
        }
    }
}

TEST(PictureDataCheck, formats_it_does_not_know_and_compressed_bmp_are_left_to_their_decoders)
{
    EXPECT_EQ(Check(Of({0x89, 'P', 'N', 'G', 0x0D, 0x0A})), TPictureData::Complete);
    EXPECT_EQ(Check(Of({'h', 'e', 'l', 'l', 'o'})), TPictureData::Complete);
    EXPECT_EQ(Check(Of({})), TPictureData::Complete);
    EXPECT_EQ(Check(Cut(Bmp(64, 64, 8, 1), 60)), TPictureData::Complete);
}

namespace {
Bytes PngChunk(const char* type, uint32_t length, size_t present)
{
    Bytes chunk = Of({int(length >> 24), int(length >> 16 & 0xFF), int(length >> 8 & 0xFF), int(length & 0xFF)});
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), present, 0x41);
    return chunk + Of({0, 0, 0, 0});  // the check sum, not checked here
}

Bytes Png(const Bytes& between)
{
    return Of({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) + PngChunk("IHDR", 13, 13) + PngChunk("IDAT", 20, 20) +
           between + PngChunk("IEND", 0, 0);
}
}  // namespace

// A PNG of a few hundred bytes whose text chunk claimed two gigabytes had the decoder allocate
// them before it found the file's end.
TEST(PictureDataCheck, a_png_chunk_that_claims_more_than_the_file_holds_is_truncated_but_image_data_is_left)
{
    EXPECT_EQ(Check(Png({})), TPictureData::Complete);
    EXPECT_EQ(Check(Png(PngChunk("tEXt", 12, 12))), TPictureData::Complete);
    EXPECT_EQ(Check(Png(PngChunk("tEXt", 0x7FFFFF00, 12))), TPictureData::Truncated);
    EXPECT_EQ(Check(Png(PngChunk("zTXt", 0xFFFFFFFF, 3))), TPictureData::Truncated);
    // A file cut inside its image data is its decoder's to refuse, as before.
    EXPECT_EQ(Check(Cut(Png({}), 8 + 25 + 15)), TPictureData::Complete);
    // The chunk's header itself cut short, and a file without an end chunk: left to the decoder.
    EXPECT_EQ(Check(Cut(Png({}), 8 + 25 + 32 + 4)), TPictureData::Complete);
    EXPECT_EQ(Check(Cut(Png({}), 8 + 25 + 32)), TPictureData::Complete);
}

TEST(PictureDataCheck, a_jpeg_ending_inside_a_segment_header_or_with_a_zero_length_is_truncated)
{
    EXPECT_EQ(Check(Of({0xFF, 0xD8, 0xFF, 0xE0, 0x00})), TPictureData::Truncated);
    EXPECT_EQ(Check(Of({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0xFF, 0xD9})), TPictureData::Truncated);
    EXPECT_EQ(Check(Of({0xFF, 0xD8, 0xFF, 0xD9})), TPictureData::Complete);
}

TEST(PictureDataCheck, read_a_piece_at_a_time_it_gives_the_verdict_of_the_whole_data)
{
    const Bytes wholes[] = {Jpeg(), Gif(true), Gif(false), Bmp(3, 2, 24, 0), Bmp(5, -4, 32, 3),
                            Of({0x89, 'P', 'N', 'G', 0x0D, 0x0A})};
    for (const Bytes& whole : wholes)
        for (size_t keep = 0; keep <= whole.size(); ++keep) {
            const Bytes cut = Cut(whole, keep);
            const TPictureData expected = Check(cut);
            // Pieces of one byte, of sizes that split markers and lengths, and one for all.
            for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}}) {
                TPieces source(cut, cut.size());
                EXPECT_EQ(CheckPictureData(source, piece), expected)
                    << "first byte " << int(whole[0]) << ", cut to " << keep << ", pieces of " << piece;
            }
        }
}

TEST(PictureDataCheck, data_that_cannot_be_read_to_the_size_it_claims_is_cut_short)
{
    // The size was taken, then the file shrank: what cannot be read is not there.
    const Bytes jpeg = Jpeg();
    const Bytes bmp = Bmp(3, 2, 24, 0);
    const Bytes gif = Gif(true);
    const struct {
        const char* name;
        const Bytes& whole;
        size_t readable;
    } cases[] = {
        {"jpeg missing its end marker", jpeg, jpeg.size() - 2},
        {"jpeg ending in its first segment", jpeg, 6},
        {"bmp missing its last row's last byte", bmp, bmp.size() - 1},
        {"gif ending in its image data", gif, gif.size() - 3},
    };
    for (const auto& c : cases) {
        TPieces source(c.whole, c.readable);
        EXPECT_EQ(CheckPictureData(source, 4), TPictureData::Truncated) << c.name;
    }
}

TEST(PictureDataCheck, a_large_scan_is_read_in_pieces_not_whole)
{
    // A scan of a megabyte: the check walks it piece by piece and holds one piece at a time.
    Bytes scan(size_t{1} << 20, 0x5A);
    const Bytes jpeg = Of({0xFF, 0xD8}) + Segment(0xDA, 10) + scan + Of({0xFF, 0xD9});
    TPieces source(jpeg, jpeg.size());
    EXPECT_EQ(CheckPictureData(source, 4096), TPictureData::Complete);
    EXPECT_LE(source.LargestRead, size_t{4096});
    EXPECT_GE(source.Reads, int(jpeg.size() / 4096));
    EXPECT_EQ(CheckPictureData(std::span<const unsigned char>(jpeg.data(), jpeg.size() - 1)),
              TPictureData::Truncated);
}

namespace {
Bytes Le16(unsigned value)
{
    return Of({int(value & 0xFF), int(value >> 8)});
}

// A GIF with no colour table: its screen, an application extension before the first image,
// the image's place and size, a few bytes of data and the trailer.
Bytes GifClaiming(unsigned screenWidth, unsigned screenHeight, unsigned left, unsigned top, unsigned width,
                  unsigned height)
{
    return Of({'G', 'I', 'F', '8', '9', 'a'}) + Le16(screenWidth) + Le16(screenHeight) + Of({0, 0, 0}) +
           Of({0x21, 0xFF, 3, 'N', 'E', 'T', 0}) + Of({0x2C}) + Le16(left) + Le16(top) + Le16(width) +
           Le16(height) + Of({0, 2, 2, 0x4C, 0x01, 0}) + Of({0x3B});
}
}  // namespace

TEST(PictureDataCheck, a_gif_claims_its_screen_grown_to_where_its_first_image_reaches)
{
    const Bytes huge = GifClaiming(1794, 0, 65535, 65535, 65535, 65535);
    const struct {
        const char* name;
        Bytes bytes;
        uint64_t width, height;
    } cases[] = {
        {"image filling the screen", GifClaiming(40, 30, 0, 0, 40, 30), 40, 30},
        {"image inside the screen", GifClaiming(40, 30, 5, 5, 10, 10), 40, 30},
        {"image far larger than the screen", GifClaiming(100, 100, 0, 0, 20000, 20000), 20000, 20000},
        {"screen of height 0, image far off", huge, 131070, 131070},
        {"screen of 0 x 0", GifClaiming(0, 0, 10, 5, 3, 4), 13, 9},
        {"cut inside the image descriptor", Cut(huge, 25), 0, 0},
        {"no image before the trailer", Cut(huge, 20) + Of({0x3B}), 0, 0},
        {"a jpeg read as a gif", Jpeg(), 0, 0},
        {"shorter than a screen", Of({'G', 'I', 'F', '8', '9', 'a', 1}), 0, 0},
    };
    for (const auto& c : cases) {
        TPieces source(c.bytes, c.bytes.size());
        const TClaimedSize claimed = ClaimedGifSize(source);
        EXPECT_EQ(claimed.Width, c.width) << c.name;
        EXPECT_EQ(claimed.Height, c.height) << c.name;
    }
}

TEST(PictureDataCheck, data_taken_as_a_gif_whatever_its_header_says_is_checked_as_one)
{
    // A decoder picked by the file's name reads the blocks after the header as a GIF's.
    Bytes odd = Gif(true);
    std::copy_n("GIF88a", 6, odd.begin());
    EXPECT_EQ(Check(odd), TPictureData::Complete) << "not known as a GIF by its header";
    for (size_t keep = 0; keep <= odd.size(); ++keep) {
        const Bytes cut = Cut(odd, keep);
        TPieces source(cut, cut.size());
        // The trailer is the last byte, which the check does not need.
        EXPECT_EQ(CheckGifData(source, 3), keep + 1 >= odd.size() ? TPictureData::Complete : TPictureData::Truncated)
            << "cut to " << keep;
    }
}

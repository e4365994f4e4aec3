// Inputs on which the fuzz targets of fuzz/ found a fault, replayed through the same calls.
// The test programs run under the sanitizers, so an input that brings the fault back fails
// here as it did there.
#include "core/picture/PictureDataCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// The input copied into a buffer of exactly its size, so that a read past it is seen.
TPictureData CheckExactly(const std::string& bytes)
{
    std::unique_ptr<unsigned char[]> copy(new unsigned char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return CheckPictureData({copy.get(), bytes.size()});
}
}  // namespace

TEST(FuzzFindings, bmp_whose_row_total_passes_64_bits_is_truncated_without_overflow)
{
    // An uncompressed BMP header of width 0x49010000, 0xFFFF bits per pixel and height
    // 0xFFFF4901: rows times row size overflowed the 64-bit check.
    const std::string bmp("\x42\x4d\x56\x01\x09\x00\x00\x00\x26\x00\xff\x01\x01\x00\x02\x00"
                          "\x01\x49\x00\xff\xff\x00\x00\x00\x01\x49\xff\xff\xff\xff\x00\x00"
                          "\x00\x00\x6b\x00\x94\x3a\x7f\x57\x00\x00\x59",
                          43);
    EXPECT_EQ(CheckExactly(bmp), TPictureData::Truncated);
}

TEST(FuzzFindings, bmp_with_pixel_offset_past_the_end_is_truncated)
{
    std::string bmp(34, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = '\xff';  // pixels at 255, beyond the 34 bytes
    bmp[14] = 40;      // info header
    bmp[18] = 1;       // 1 x 1
    bmp[22] = 1;
    bmp[28] = 24;
    EXPECT_EQ(CheckExactly(bmp), TPictureData::Truncated);
    bmp[10] = 34;  // pixels right after the header, but none there
    EXPECT_EQ(CheckExactly(bmp), TPictureData::Truncated);
    bmp += std::string(4, '\0');  // one row of one pixel, padded to 4 bytes
    EXPECT_EQ(CheckExactly(bmp), TPictureData::Complete);
}

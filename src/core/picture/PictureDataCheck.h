#pragma once
// Tells a picture file that ends before its picture does. Several decoders (JPEG, GIF, BMP)
// accept such a file without complaint and fill the missing part with grey or black; the game
// must refuse it instead of showing a half picture. Formats not named here are left to their
// decoders, which fail on a short file by themselves.

#include <cstddef>
#include <span>

enum class TPictureData {
    Complete,   // the picture's data is all there, or the format is not one checked here
    Truncated,  // the file ends inside the picture's data
};

// Checks JPEG (up to the end-of-image marker), GIF (up to the end of its first image) and
// uncompressed BMP (the pixel rows the header promises).
TPictureData CheckPictureData(std::span<const unsigned char> data);

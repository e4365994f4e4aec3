#pragma once
// Tells a picture file that ends before its picture does. Several decoders (JPEG, GIF, BMP)
// accept such a file without complaint and fill the missing part with grey or black; the game
// must refuse it instead of showing a half picture. Formats not named here are left to their
// decoders, which fail on a short file by themselves.
//
// The check reads the file a piece at a time, so that a large photo is never held in memory
// beside its decode: only the markers and headers it walks matter, and it skips the rest.

#include <cstddef>
#include <cstdint>
#include <span>

enum class TPictureData {
    Complete,   // the picture's data is all there, or the format is not one checked here
    Truncated,  // the file ends inside the picture's data
};

// The bytes of a picture file, read where the check asks.
class IPictureBytes {
public:
    virtual ~IPictureBytes() = default;
    virtual uint64_t Size() const = 0;
    // Copies up to `count` bytes from offset `at` (below Size) into `into`; returns how many.
    // Fewer than asked, or none, means the data ends there (the file shrank or a read failed).
    virtual size_t Read(uint64_t at, unsigned char* into, size_t count) = 0;
};

// What the check reads at a time, and so what it holds.
inline constexpr size_t PictureCheckPiece = size_t{64} << 10;

// Checks JPEG (up to the end-of-image marker), GIF (up to the end of its first image),
// uncompressed BMP (the pixel rows the header promises) and the chunks of a PNG beside its image
// data (each as long as it claims).
TPictureData CheckPictureData(IPictureBytes& bytes, size_t pieceSize = PictureCheckPiece);
TPictureData CheckPictureData(std::span<const unsigned char> data);

// The GIF check alone, for data a decoder takes as a GIF whatever version its header names
// (a file named .gif is decoded as one): CheckPictureData knows a GIF by its header.
TPictureData CheckGifData(IPictureBytes& bytes, size_t pieceSize = PictureCheckPiece);

// The pixels a GIF's decoder draws on, for data laid out as a GIF: its logical screen, grown
// to wherever the first image reaches (a screen side of 0 takes the image's). The decoder
// makes the canvas when it reaches the first image's descriptor: 0 x 0 when there is none.
// A header may claim far more than the file holds.
struct TClaimedSize {
    uint64_t Width = 0;
    uint64_t Height = 0;
};
TClaimedSize ClaimedGifSize(IPictureBytes& bytes);

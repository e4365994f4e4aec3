// The check for picture files that end too soon, on arbitrary bytes. It parses JPEG, GIF
// and BMP structures of outside files itself, so it must never read past the data; read a
// few bytes at a time, as it reads a file, it must give the same verdict. The size a GIF
// claims is read the same way.
#include "core/picture/PictureDataCheck.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so that a read one past the end is caught.
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
    if (size > 0)
        std::memcpy(bytes.get(), data, size);
    const TPictureData verdict = CheckPictureData({bytes.get(), size});
    if (verdict != TPictureData::Complete && verdict != TPictureData::Truncated)
        std::abort();
    class TPieces : public IPictureBytes {
    public:
        TPieces(const unsigned char* data, size_t size)
            : Data(data)
            , Size_(size)
        {
        }
        uint64_t Size() const override { return Size_; }
        size_t Read(uint64_t at, unsigned char* into, size_t count) override
        {
            if (at >= Size_ || count > Size_ - at)
                std::abort();  // the check asks only for what the size says is there
            std::memcpy(into, Data + at, count);
            return count;
        }

    private:
        const unsigned char* Data;
        size_t Size_;
    } pieces(bytes.get(), size);
    if (CheckPictureData(pieces, 1 + size % 13) != verdict)
        std::abort();
    // What a GIF claims is at least its screen, and each side fits the 16-bit fields it is
    // made of (an offset plus a size).
    const TClaimedSize claimed = ClaimedGifSize(pieces);
    if (claimed.Width > 2 * 65535u || claimed.Height > 2 * 65535u)
        std::abort();
    const auto field = [&](size_t at) { return uint64_t{bytes[at]} | uint64_t{bytes[at + 1]} << 8; };
    if (claimed.Width != 0 && size >= 10 && (claimed.Width < field(6) || claimed.Height < field(8)))
        std::abort();
    return 0;
}

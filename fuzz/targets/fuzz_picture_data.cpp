// The check for picture files that end too soon, on arbitrary bytes. It parses JPEG, GIF
// and BMP structures of outside files itself, so it must never read past the data.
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
    return 0;
}

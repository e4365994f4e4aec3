#pragma once
// SHA-256 (FIPS 180-4), for the identity of a picture a game file carries: the same hash the
// picture loads take of a file's bytes, in the same lower-case hexadecimal.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TSha256 {
public:
    TSha256();
    void Add(std::string_view bytes);
    // The hash of everything added, as 64 hexadecimal digits; the object is used up.
    std::string HexDigest();

private:
    void Block(const unsigned char* block);

    std::array<uint32_t, 8> State_;
    std::array<unsigned char, 64> Pending_{};
    size_t PendingCount_ = 0;
    uint64_t Length_ = 0;  // bytes added
};

std::string Sha256Hex(std::string_view bytes);

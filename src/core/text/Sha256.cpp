/*
 * Computes SHA-256 over bytes that arrive in pieces of any size. Add cuts them into 64-byte
 * blocks, passes each full one to Block, which mixes it into State_, and keeps the remainder in
 * Pending_. HexDigest pads through the same Add and then prints State_, so it changes the object
 * and must be called once, last.
 */
#include "core/text/Sha256.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// Needs bits from 1 to 31; a shift by 32 would be undefined.
constexpr uint32_t RotateRight(uint32_t value, int bits)
{
    return value >> bits | value << (32 - bits);
}
}  // namespace

TSha256::TSha256()
    : State_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}
{
}

// Reads exactly 64 bytes. The sums rely on unsigned 32-bit wrap-around.
void TSha256::Block(const unsigned char* block)
{
    uint32_t w[64];
    // The first 16 words are the block itself, highest byte first whatever the machine's byte
    // order; the other 48 are derived from earlier words.
    for (int t = 0; t < 16; ++t)
        w[t] = uint32_t(block[4 * t]) << 24 | uint32_t(block[4 * t + 1]) << 16 | uint32_t(block[4 * t + 2]) << 8 |
               block[4 * t + 3];
    for (int t = 16; t < 64; ++t) {
        const uint32_t s0 = RotateRight(w[t - 15], 7) ^ RotateRight(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const uint32_t s1 = RotateRight(w[t - 2], 17) ^ RotateRight(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint32_t a = State_[0], b = State_[1], c = State_[2], d = State_[3];
    uint32_t e = State_[4], f = State_[5], g = State_[6], h = State_[7];
    for (int t = 0; t < 64; ++t) {
        const uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        const uint32_t choice = (e & f) ^ (~e & g);
        const uint32_t t1 = h + s1 + choice + RoundConstants[t] + w[t];
        const uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const uint32_t t2 = s0 + majority;
        // The order matters: each variable is handed on before it is overwritten, and t1 and t2
        // were taken from the old values.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Added to the old state, not stored over it, so that each block's result depends on all
    // blocks before it.
    State_[0] += a;
    State_[1] += b;
    State_[2] += c;
    State_[3] += d;
    State_[4] += e;
    State_[5] += f;
    State_[6] += g;
    State_[7] += h;
}

void TSha256::Add(std::string_view bytes)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t count = bytes.size();
    Length_ += count;
    // Tops up a block begun earlier. With 60 bytes pending and 10 added, 4 complete the block and
    // 6 are kept for later.
    if (PendingCount_ > 0) {
        const size_t taken = std::min(count, Pending_.size() - PendingCount_);
        std::memcpy(Pending_.data() + PendingCount_, in, taken);
        PendingCount_ += taken;
        in += taken;
        count -= taken;
        if (PendingCount_ < Pending_.size())
            return;
        Block(Pending_.data());
        PendingCount_ = 0;
    }
    for (; count >= 64; in += 64, count -= 64)
        Block(in);
    // Pending_ is empty here and fewer than 64 bytes remain, so PendingCount_ stays below 64
    // between calls.
    std::memcpy(Pending_.data(), in, count);
    PendingCount_ = count;
}

std::string TSha256::HexDigest()
{
    // Taken before the padding goes through Add, which raises Length_ too.
    const uint64_t bits = Length_ * 8;
    unsigned char tail[72] = {0x80};
    // Padding is the 0x80 byte and zeros up to 8 bytes before a block's end. With 3 bytes pending
    // it is 53, and 3 + 53 + 8 = 64. From 56 pending on, the length no longer fits and a second
    // block is needed; the longest tail is 64 + 8 = 72 bytes.
    const size_t padding = (PendingCount_ < 56 ? 56 : 120) - PendingCount_;
    // The bit count goes in highest byte first.
    for (int k = 0; k < 8; ++k)
        tail[padding + size_t(k)] = static_cast<unsigned char>(bits >> (56 - 8 * k));
    Add(std::string_view(reinterpret_cast<const char*>(tail), padding + 8));
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (const uint32_t word : State_)
        for (int shift = 28; shift >= 0; shift -= 4)
            hex += Digits[(word >> shift) & 0xF];
    return hex;
}

std::string Sha256Hex(std::string_view bytes)
{
    TSha256 hash;
    hash.Add(bytes);
    return hash.HexDigest();
}

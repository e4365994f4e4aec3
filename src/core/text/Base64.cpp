/*
 * Turns bytes into base64 text in one call, and base64 text back into bytes piece by piece.
 * Encoding takes three bytes to four characters and pads the last group. Decoding keeps an
 * unfinished group between calls of Add, so pieces may be cut anywhere; Step takes single
 * characters, while Add decodes whole groups directly. Finish must follow the last Add, since only
 * it writes out a padded group and rejects a cut one.
 */
#include "core/text/Base64.h"

#include <array>
#include <cstdint>

namespace {
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Both markers are above 63, so one comparison separates them from the 64 real values.
constexpr uint8_t NotInAlphabet = 0xFF;
constexpr uint8_t PaddingValue = 0xFE;

constexpr std::array<uint8_t, 256> DecodingTable()
{
    std::array<uint8_t, 256> table{};
    for (auto& value : table)
        value = NotInAlphabet;
    for (uint8_t k = 0; k < 64; ++k)
        table[static_cast<unsigned char>(Alphabet[k])] = k;
    table['='] = PaddingValue;
    return table;
}
constexpr std::array<uint8_t, 256> Values = DecodingTable();
}  // namespace

std::string EncodeBase64(std::string_view bytes)
{
    std::string text(Base64Length(bytes.size()), '=');
    EncodeBase64To(bytes, text.data());
    return text;
}

// Writes exactly Base64Length characters and no terminating zero. "Man" becomes "TWFu".
void EncodeBase64To(std::string_view bytes, char* out)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t k = 0;
    for (; k + 3 <= bytes.size(); k += 3, out += 4) {
        const uint32_t group = uint32_t(in[k]) << 16 | uint32_t(in[k + 1]) << 8 | in[k + 2];
        out[0] = Alphabet[group >> 18];
        out[1] = Alphabet[(group >> 12) & 63];
        out[2] = Alphabet[(group >> 6) & 63];
        out[3] = Alphabet[group & 63];
    }
    // One or two bytes are left: the missing ones count as zero bits and "=" fills the group, so
    // "M" gives "TQ==" and "Ma" gives "TWE=".
    if (const size_t rest = bytes.size() - k; rest > 0) {
        const uint32_t group = uint32_t(in[k]) << 16 | (rest == 2 ? uint32_t(in[k + 1]) << 8 : 0);
        out[0] = Alphabet[group >> 18];
        out[1] = Alphabet[(group >> 12) & 63];
        out[2] = rest == 2 ? Alphabet[(group >> 6) & 63] : '=';
        out[3] = '=';
    }
}

bool TBase64Decoder::Step(char c)
{
    const uint8_t value = Values[static_cast<unsigned char>(c)];
    // A line break is not in the alphabet either, so pieces must come without their line ends.
    if (value == NotInAlphabet || (Padding_ > 0 && value != PaddingValue))
        return false;
    if (value == PaddingValue) {
        // Only the last one or two characters of a group may be padding.
        return InGroup_ >= 2 && ++Padding_ + InGroup_ <= 4;
    }
    Group_ = Group_ << 6 | value;
    if (++InGroup_ == 4) {
        Bytes_ += char(Group_ >> 16);
        Bytes_ += char((Group_ >> 8) & 0xFF);
        Bytes_ += char(Group_ & 0xFF);
        Group_ = 0;
        InGroup_ = 0;
    }
    return true;
}

bool TBase64Decoder::Add(std::string_view text)
{
    if (Failed_)
        return false;
    size_t k = 0;
    const size_t count = text.size();
    // A group begun in an earlier piece is completed first: after "TW", the "Fu" of the next piece
    // goes through Step. The loop below needs to start on a group boundary.
    while (k < count && (InGroup_ != 0 || Padding_ != 0))
        if (!Step(text[k++]))
            return Fail();
    // Whole groups of the alphabet, the bulk of a picture, go straight into the bytes.
    const size_t start = Bytes_.size();
    // Room for the most that the whole groups can give; the resize after the loop cuts it back to
    // what was written if the loop stops early.
    Bytes_.resize(start + (count - k) / 4 * 3);
    char* out = Bytes_.data() + start;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    for (; k + 4 <= count; k += 4, out += 3) {
        const uint32_t a = Values[in[k]], b = Values[in[k + 1]], c = Values[in[k + 2]], d = Values[in[k + 3]];
        // Values below 64 use six bits, so their OR stays below 64; either marker lifts it above.
        if ((a | b | c | d) >= 64)
            break;  // padding or a stranger: taken one by one below
        const uint32_t group = a << 18 | b << 12 | c << 6 | d;
        out[0] = char(group >> 16);
        out[1] = char((group >> 8) & 0xFF);
        out[2] = char(group & 0xFF);
    }
    Bytes_.resize(size_t(out - Bytes_.data()));
    while (k < count)
        if (!Step(text[k++]))
            return Fail();
    return true;
}

bool TBase64Decoder::Fail()
{
    Failed_ = true;
    return false;
}

bool TBase64Decoder::Finish()
{
    if (Failed_)
        return false;
    if (InGroup_ == 0)
        return Padding_ == 0;
    // A short group must be padded to four, and its unused bits must be zero: any other text
    // is not what an encoder writes.
    if (InGroup_ + Padding_ != 4)
        return false;
    // Two characters hold 12 bits, a byte and four spare ones. "TQ==" is 19 and 16, together 1232:
    // the low four bits are zero and 1232 >> 4 is 77, "M". "TR==" is rejected.
    if (InGroup_ == 2) {
        if ((Group_ & 0xF) != 0)
            return false;
        Bytes_ += char(Group_ >> 4);
    } else {
        // Three characters hold 18 bits, two bytes and two spare ones.
        if ((Group_ & 0x3) != 0)
            return false;
        Bytes_ += char(Group_ >> 10);
        Bytes_ += char((Group_ >> 2) & 0xFF);
    }
    Group_ = 0;
    InGroup_ = 0;
    Padding_ = 0;
    return true;
}

#pragma once
// Base64 of the standard alphabet with "=" padding (RFC 4648), the form a game file carries a
// picture in: lines of at most 76 characters, as mail has always carried files.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t Base64LineLength = 76;

// The encoded text of the bytes, without line breaks.
std::string EncodeBase64(std::string_view bytes);
// The same into `out`, which has room for Base64Length(bytes.size()) characters.
void EncodeBase64To(std::string_view bytes, char* out);
// The bytes that make one full line.
inline constexpr size_t Base64LineBytes = Base64LineLength / 4 * 3;
// The number of characters EncodeBase64 gives for that many bytes.
constexpr size_t Base64Length(size_t bytes)
{
    return (bytes + 2) / 3 * 4;
}

// Decodes text handed over in pieces (the lines of a section), into one string. Anything but
// the alphabet, padding anywhere but at the end, or an end that is not a whole group of four
// characters makes it fail; nothing is read after a failure.
class TBase64Decoder {
public:
    // The decoded bytes go here; reserve what is expected beforehand.
    explicit TBase64Decoder(std::string& bytes) : Bytes_(bytes) {}
    // False once the text is not base64.
    bool Add(std::string_view text);
    // True when everything added was base64 and ended on a whole group.
    bool Finish();

private:
    bool Step(char c);
    bool Fail();

    std::string& Bytes_;
    unsigned Group_ = 0;    // the bits of the characters of an unfinished group
    int InGroup_ = 0;       // how many of its four characters have come
    int Padding_ = 0;       // "=" seen: only more of them may follow
    bool Failed_ = false;
};

/*
 * Packs a picture file's bytes into a section of a game's text list and takes them out again,
 * checked against the size and SHA-256 written with them. CarryPicture makes the record,
 * WriteCarriedPicture puts name, size and hash before the base64 lines, and ReadCarriedPicture
 * demands that layout and raises Damaged when something does not fit. The path functions reduce
 * paths of either system to bare names, to match a carried picture to a game's title and to name
 * the file beside the game.
 */
#include "core/game/CarriedPicture.h"

#include "core/error/Protocol.h"
#include "core/game/GameFileKeys.h"
#include "core/game/GameRecord.h"
#include "core/path/PathText.h"
#include "core/store/StoredTextList.h"
#include "core/text/Base64.h"
#include "core/text/CaseFold.h"
#include "core/text/IntegerText.h"
#include "core/text/Sha256.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace Key = GameFileKey;
namespace Limit = GameFileLimit;

namespace {
[[noreturn]] void RaiseDamaged(const TStoredTextList& list, const std::string& detail)
{
    Raise("ReadCarriedPicture", CarriedPictureText::Damaged, list.FileName, detail);
}

// Takes lower-case digits only; ReadCarriedPicture lowers the stored text first.
bool IsHexDigest(std::string_view text)
{
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}
}  // namespace

std::shared_ptr<const TCarriedPicture> CarryPicture(std::string fileName, std::string bytes)
{
    if (bytes.size() > size_t(Limit::MaxCarriedPictureBytes))
        Raise("CarryPicture", CarriedPictureText::TooLargeToCarry, fileName,
              std::to_string(bytes.size()) + " bytes");
    auto picture = std::make_shared<TCarriedPicture>();
    // The hash must be taken before bytes is moved into the record.
    picture->Sha256 = Sha256Hex(bytes);
    picture->FileName = std::move(fileName);
    picture->Bytes = std::move(bytes);
    return picture;
}

std::shared_ptr<const TCarriedPicture> ReadCarriedPicture(TStoredTextList& list)
{
    if (!list.IniFile || !list.IniFile->HasSection(Key::PictureSection))
        return nullptr;
    const TIniStore& store = *list.IniFile;
    // The three keys come first, in the order written; every line after them is data.
    const char* const keys[] = {Key::PictureFileName, Key::PictureSize, Key::PictureSha256};
    constexpr size_t KeyLines = 3;
    // As the default it tells an absent key from one stored with an empty value.
    const std::string missing(1, '\0');  // no stored value holds a zero byte
    const std::string fileName = store.ReadString(Key::PictureSection, Key::PictureFileName, missing);
    const std::string sizeText = store.ReadString(Key::PictureSection, Key::PictureSize, missing);
    std::string sha = store.ReadString(Key::PictureSection, Key::PictureSha256, missing);
    // Lowered so that a hash written in capitals still passes IsHexDigest and equals the result of
    // Sha256Hex below.
    std::transform(sha.begin(), sha.end(), sha.begin(), [](char c) { return char(std::tolower((unsigned char)c)); });
    // The fallback of -1 lies outside the range tested below, so a size that is no number is
    // reported as damage.
    const int32_t size = StoredTextToInt(sizeText == missing ? std::string() : sizeText, -1);
    if (fileName == missing || fileName.empty() || !IsStorableText(fileName))
        RaiseDamaged(list, "no file name");
    if (size < 0 || size > Limit::MaxCarriedPictureBytes)
        RaiseDamaged(list, "size " + sizeText);
    if (!IsHexDigest(sha))
        RaiseDamaged(list, "no SHA-256");

    // The size has passed its limit by now, so a damaged file cannot make reserve ask for more
    // than MaxCarriedPictureBytes.
    auto picture = std::make_shared<TCarriedPicture>();
    picture->FileName = fileName;
    picture->Sha256 = sha;
    picture->Bytes.reserve(size_t(size));
    TBase64Decoder decoder(picture->Bytes);
    size_t line = 0;
    bool keysFirst = true;
    bool overlong = false;
    store.ForEachLine(Key::PictureSection, [&](std::string_view text) {
        // Counts each line, data lines too. The first three are only tested for being one of the
        // keys, in whichever order, and do not reach the decoder.
        if (line++ < KeyLines) {
            const std::optional<std::string_view> name = LineName(text);
            keysFirst = keysFirst && name && std::any_of(std::begin(keys), std::end(keys), [&](const char* key) {
                            return SameLocaleText(*name, key);
                        });
            return;
        }
        // More bytes than the section claims are not read on: its size bounds the memory.
        if (!overlong && decoder.Add(text) && picture->Bytes.size() > size_t(size))
            overlong = true;
    });
    // line is now the number of lines in the section, so one with fewer than three is refused as
    // well.
    if (!keysFirst || line < KeyLines)
        RaiseDamaged(list, "the keys do not come first");
    if (overlong || !decoder.Finish())
        RaiseDamaged(list, "the bytes are not base64");
    // Tested before the hash, so that a shortened file is reported as such: 900 bytes under a
    // stated size of 1000 give "cut short: 900 of 1000 bytes".
    if (picture->Bytes.size() != size_t(size))
        RaiseDamaged(list, "cut short: " + std::to_string(picture->Bytes.size()) + " of " + sizeText + " bytes");
    if (Sha256Hex(picture->Bytes) != sha)
        RaiseDamaged(list, "the bytes are not those of their SHA-256");
    return picture;
}

void WriteCarriedPicture(TStoredTextList& list, const TCarriedPicture& picture)
{
    TStoredTextList::TSectionWriter section = list.SectionWriter(Key::PictureSection);
    section.WriteText(Key::PictureFileName, picture.FileName);
    section.WriteInt(Key::PictureSize, int32_t(picture.Bytes.size()));
    section.WriteText(Key::PictureSha256, picture.Sha256);
    // A line at a time: a picture's whole text would be a third more than the picture again.
    const std::string_view bytes = picture.Bytes;
    // Rounds up: two full lines and one byte over make three lines, and no bytes make none.
    const size_t lines = (bytes.size() + Base64LineBytes - 1) / Base64LineBytes;
    section.Reserve(Base64Length(bytes.size()) + lines * StoreLineEnd.size(), lines);
    char line[Base64LineLength];
    for (size_t at = 0; at < bytes.size(); at += Base64LineBytes) {
        // substr stops at the end of the bytes, so the last piece may be shorter; the line written
        // from it takes its length from the piece, not from the buffer.
        const std::string_view piece = bytes.substr(at, Base64LineBytes);
        EncodeBase64To(piece, line);
        section.WriteLine(std::string_view(line, Base64Length(piece.size())));
    }
}

std::string PictureFileNameOf(std::string_view path)
{
    // "C:\Pictures\Lake.jpg" and "/home/a/Lake.jpg" both give "Lake.jpg". The drive prefix is cut
    // only when there is no delimiter, and "C:" alone stays as it is.
    const size_t delimiter = path.find_last_of("/\\");
    std::string_view name = delimiter == std::string_view::npos ? path : path.substr(delimiter + 1);
    // "C:Lake.jpg", a drive's own folder as Windows writes it.
    if (name.size() > 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])) &&
        delimiter == std::string_view::npos)
        name.remove_prefix(2);
    return std::string(name);
}

bool IsPictureOf(const TCarriedPicture& picture, std::string_view pictureTitle)
{
    // An empty name matches nothing, not even an empty title. The comparison is exact, letter case
    // included.
    return !picture.FileName.empty() && picture.FileName == PictureFileNameOf(pictureTitle);
}

std::string PictureBesideGame(std::string_view pictureTitle, std::string_view gameFile)
{
    const std::string name = PictureFileNameOf(pictureTitle);
    // "." and ".." name folders, so they count as having no picture name.
    if (name.empty() || name == "." || name == "..")
        return {};
    // The game file's folder as the system takes it: Windows reads "/" as a delimiter too.
    const size_t end = gameFile.find_last_of(NativePathStyle.Drives ? "\\/:" : "/");
    // The delimiter is kept: "/home/a/x" with the picture "C:\Lake.jpg" gives "/home/a/Lake.jpg".
    // A game file without a folder gives the bare name.
    return std::string(end == std::string_view::npos ? std::string_view() : gameFile.substr(0, end + 1)) + name;
}

#pragma once
// The picture a game file may carry, so that a game means something away from its picture
// file: another machine, another system, a friend's folder. "Save game with picture" writes
// the picture file's bytes into a section of the game's own (GameFileKeys.h, PictureSection)
// after every other section, so the file is what "Save game" writes followed by that section,
// and older readers pass it over.
//
// A game that carries its picture is shown from those bytes, decoded in memory: they are the
// picture the game was played on, whatever the file it names now holds or whether it is there.
// The bytes are never written out as a picture file.

#include <memory>
#include <string>
#include <string_view>

class TStoredTextList;

struct TCarriedPicture {
    std::string FileName;  // the picture file's name, without its folder
    std::string Bytes;     // the picture file's bytes
    std::string Sha256;    // of the bytes, 64 lower-case hexadecimal digits
};

// A picture file's bytes to carry, their hash taken. Raises TooLargeToCarry beyond
// GameFileLimit::MaxCarriedPictureBytes.
std::shared_ptr<const TCarriedPicture> CarryPicture(std::string fileName, std::string bytes);

// The section of the list, read whole and checked: none when there is no such section.
// Raises DamagedPicture (Parameter1 the list's file) when the section is cut short, holds
// anything but base64 after its three keys, or its size or hash do not match its bytes.
std::shared_ptr<const TCarriedPicture> ReadCarriedPicture(TStoredTextList& list);
// Writes the section (its name, size and hash, then the bytes in base64) at the list's end.
void WriteCarriedPicture(TStoredTextList& list, const TCarriedPicture& picture);

// The name of the file a path names, written in either system's way (a game file made on
// Windows names "C:\Pictures\Lake.jpg", one made on Linux "/home/a/Lake.jpg").
std::string PictureFileNameOf(std::string_view path);
// Whether the carried picture is the one a game names: the same file name. A file that an
// older version saved again with another picture keeps the section of the picture it read.
bool IsPictureOf(const TCarriedPicture& picture, std::string_view pictureTitle);
// The file of the picture's name in the game file's folder; empty when the picture has no name.
std::string PictureBesideGame(std::string_view pictureTitle, std::string_view gameFile);

namespace CarriedPictureText {
inline constexpr const char* Damaged = "The picture the game file carries is damaged.";
inline constexpr const char* TooLargeToCarry = "The picture is too large to be carried in the game file.";
inline constexpr const char* PictureChanged = "The picture file has changed since the game was loaded.";
}  // namespace CarriedPictureText

#pragma once
// A saved game drawn small, as the player left it: the picture fitted into the asked size and
// cut into the game's board, each cell showing the piece its map names, mirrored as the map
// says. The picture is found as the game finds it (GamePicture.h): the one the file carries,
// else the file it names, else one of that name beside the game. A game whose picture is
// nowhere or unreadable gets the game files' icon instead. A file that holds no game gets
// nothing.
//
// Outside input: the game file and the picture it names may be anything. The game file is
// read only when it is a regular file of at most MaxGameFileBytes; the picture only when it
// is a regular file of at most MaxPictureFileBytes, and then through the game's own picture
// checks (size limits before any decode).

#include <QImage>
#include <string>

// Far above any game the game writes: 30 x 30 cells, four short keys each, a path, a history
// within its bound, and a carried picture of its largest (64 MB, about 88 MB as base64 lines).
inline constexpr qint64 MaxGameFileBytes = qint64{96} << 20;
// A picture file beyond this gets the icon without being read.
inline constexpr qint64 MaxPictureFileBytes = qint64{512} << 20;
inline constexpr int MinThumbnailSize = 8;
inline constexpr int MaxThumbnailSize = 2048;

enum class TThumbnailKind { NoGame, Board, Icon };

struct TThumbnail {
    TThumbnailKind Kind = TThumbnailKind::NoGame;
    QImage Image;  // at most size x size; null for NoGame
};

// size is clamped to MinThumbnailSize..MaxThumbnailSize. Needs a QGuiApplication (the icon
// is SVG). Failures are reported through the installed error dialog; the caller installs a
// quiet one.
TThumbnail DrawGameThumbnail(const std::string& gamePath, int size);

// The game files' icon at size x size.
QImage DrawGameFileIcon(int size);

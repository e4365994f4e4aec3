#pragma once
// The pictures of one game, decoded before anything of the window changes: the board cut to
// whole pieces and the original picture cut to a multiple of the board's grid, each already
// drawn over black at its final size, as the image controls will show them.
//
// DecodeBoardPictures touches no widget and no state of the window: it takes a file name and
// the sizes to fit, and returns the result or raises (the descriptions of TPictureFile, and
// PictureTooSmall). It may run on any thread: every load of the game decodes through it, the
// background load's worker too.

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

struct TCarriedPicture;

inline constexpr const char* PictureTooSmall = "The picture is too small for the pieces of the game.";

struct TBoardPictureTarget {
    int32_t MaxWidth = 0;  // the board area
    int32_t MaxHeight = 0;
    int32_t PieceWidth = 1;  // from the chosen grid counts
    int32_t PieceHeight = 1;
    int32_t MaxColumns = 30;
    int32_t MaxRows = 30;
    // A stored game's board; when the picture fitted here gives other counts (a game saved on
    // a screen of another size), the board keeps these, with the piece size that fits them.
    // 0: the counts the picture gives.
    int32_t StoredColumns = 0;
    int32_t StoredRows = 0;
    int32_t OriginalMaxWidth = 0;  // the area of the original picture
    int32_t OriginalMaxHeight = 0;
    // Device pixels per logical pixel of the screen: the pictures are decoded at that
    // resolution (the sizes above are logical), so that they are as sharp as the screen.
    double DeviceScale = 1.0;
    friend bool operator==(const TBoardPictureTarget&, const TBoardPictureTarget&) = default;
};

struct TBoardPictures {
    // At the target's device scale (their devicePixelRatio), of these logical sizes.
    QImage Board;  // Columns x PieceWidth by Rows x PieceHeight
    QImage Original;
    QSize BoardSize;
    QSize OriginalSize;
    int32_t Columns = 0;
    int32_t Rows = 0;
    int32_t PieceWidth = 0;
    int32_t PieceHeight = 0;
    // SHA-256 of the picture file's bytes as they were decoded (hexadecimal): the picture's
    // identity in the best results; empty when the file could not be read whole.
    std::string PictureHash;
};

// The device pixels of a logical size at a device scale, rounded as the image controls round.
QSize DeviceSizeOf(QSize logical, double scale);

// Where a game's picture comes from: a picture file, or the bytes a game file carries.
struct TPictureSource {
    std::string FileName;                            // the file; for carried bytes, the game's picture
    std::shared_ptr<const TCarriedPicture> Carried;  // set: decoded from these, in memory
    friend bool operator==(const TPictureSource&, const TPictureSource&) = default;
};

TBoardPictures DecodeBoardPictures(const TPictureSource& source, const TBoardPictureTarget& target);
TBoardPictures DecodeBoardPictures(const std::string& fileName, const TBoardPictureTarget& target);

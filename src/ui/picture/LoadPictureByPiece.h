#pragma once
// Decoding a picture file into a new image control cut to whole pieces: the puzzle board
// (by piece size) and the original picture (by piece count).
//
// Both replace the control named by `image`: the old one is hidden at once and freed by the
// event loop (so a load may start from one of its own event handlers), and `image` names a
// new, hidden control owned by `parent`, whose event callbacks the caller binds anew. The
// picture is fitted into maxWidth x maxHeight, the fitted size cut down as stated below, the
// control placed at left, top with that size, filled black and the whole picture stretched
// over it; then it is shown.
//
// Err.Flag is cleared on entry; there is no guarded block: a failure passes to the caller.
// On a failure to read the picture the old control is gone and the new one stays hidden.

#include <cstdint>
#include <string>

class QWidget;
class TBitmapImage;

// Columns = fitted width / pieceWidth, at least 1 and at most maxColumns (rows likewise); the
// control is columns x pieceWidth by rows x pieceHeight.
void LoadPictureByPieceSize(QWidget* parent, int32_t left, int32_t top, TBitmapImage*& image,
                            const std::string& fileName, bool enlarge, int32_t maxWidth, int32_t maxHeight,
                            int32_t pieceWidth, int32_t pieceHeight, int32_t maxColumns, int32_t maxRows,
                            int32_t& columns, int32_t& rows);

// The fitted width cut down to a multiple of columns, the height to a multiple of rows.
void LoadPictureByPieceCount(QWidget* parent, int32_t left, int32_t top, TBitmapImage*& image,
                             const std::string& fileName, bool enlarge, int32_t maxWidth, int32_t maxHeight,
                             int32_t columns, int32_t rows);

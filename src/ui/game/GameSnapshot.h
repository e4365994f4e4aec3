#pragma once
// What a game load may change in the window, kept so that a load that fails part way leaves
// the previous game on screen and in the board state exactly as it was: the board state,
// the picture and piece size, the settings the file carries, the texts of the window, the
// pixels and places of the three images, and the game list's content.

#include "core/board/PieceMap.h"
#include "core/store/IniStore.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

struct TImageSnapshot {
    bool Visible = false;
    QRect Bounds;
    QImage Picture;  // shared with the control's bitmap until either changes
};

struct TGameSnapshot {
    TPieceMap Board;
    int32_t PieceWidth = 0;
    int32_t PieceHeight = 0;
    std::string PictureTitle;
    std::string LastGameTitle;
    int ColumnsCountIndex = -1;
    int RowsCountIndex = -1;
    bool LightGrid = false;
    QString Caption;
    QString Tips;
    QString Position;
    QString MovesCount;
    QString WrongMoves;
    QString RemainingCount;
    std::string LoadGameFileName;
    std::string SaveGameFileName;
    TImageSnapshot PuzzleImage;
    TImageSnapshot OriginalImage;
    TImageSnapshot BackupImage;
    std::string GameListFileName;
    bool GameListModified = false;
    std::unique_ptr<TIniStore> GameListStore;  // a copy; none when the list had none
};

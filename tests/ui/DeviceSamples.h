#pragma once
// Reading the board at any device pixel ratio: samples a quarter in from each corner of every
// cell, against the backup's pixels of the piece the map names, mirrored as its flags say.

#include "ui/game/TMosavelForm.h"

#include <QImage>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace DeviceSamples {

inline int Device(int logical, double scale)
{
    return int(std::floor(logical * scale + 0.5));
}

inline bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Empty when every cell shows its piece; otherwise the first cell and sample that does not.
inline std::string CellsNotShowingTheirPieces(const TMosavelForm& form)
{
    const QImage& board = form.PuzzlePictureImage->Picture();
    const QImage& backup = form.BackupPictureImage->Picture();
    const double scale = form.PuzzlePictureImage->DeviceScale();
    const int pw = form.PieceWidth, ph = form.PieceHeight;
    for (int r = 0; r < form.Game.Board().ResultedRows; ++r)
        for (int c = 0; c < form.Game.Board().ResultedColumns; ++c) {
            const TMapCell& cell = form.Game.Board().Map[c][r];
            const bool home = form.Game.Board().IsPieceInPlace(c, r);
            const bool fh = cell.FlipHoriz && !home, fv = cell.FlipVert && !home;
            for (const auto& [qx, qy] : {std::pair{1, 1}, std::pair{3, 1}, std::pair{1, 3}, std::pair{3, 3}}) {
                const int dx = pw * qx / 4, dy = ph * qy / 4;
                const QRgb shown = board.pixel(Device(c * pw + dx, scale), Device(r * ph + dy, scale));
                const int sx = cell.PieceColumn * pw + (fh ? pw - 1 - dx : dx);
                const int sy = cell.PieceRow * ph + (fv ? ph - 1 - dy : dy);
                if (!Near(shown, backup.pixel(Device(sx, scale), Device(sy, scale)), 4))
                    return "cell " + std::to_string(c) + "," + std::to_string(r) + " sample " + std::to_string(qx) +
                           "," + std::to_string(qy);
            }
        }
    return {};
}
}  // namespace DeviceSamples

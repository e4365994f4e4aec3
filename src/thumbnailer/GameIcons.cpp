#include "thumbnailer/GameIcons.h"

namespace {
// Colours of the picture cut into tiles: a warm sky over a green hill.
const char* const TileColors[] = {"#3b5ba9", "#5b7fd0", "#8fb2f0", "#e9a13b", "#f2c14e",
                                  "#f7dd8a", "#3f8f4f", "#5fb36a", "#2f6e3c"};

// A 3 x 3 puzzle of tiles; the middle right one sits out of place, turned, as in a game
// under way.
QString Tiles(double left, double top, double size, double gap)
{
    QString text;
    const double tile = (size - 2 * gap) / 3;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const int index = row * 3 + column;
            const double x = left + column * (tile + gap);
            const double y = top + row * (tile + gap);
            QString transform;
            if (index == 5)
                transform = QString(" transform=\"rotate(12 %1 %2)\"").arg(x + tile / 2).arg(y + tile / 2);
            text += QString("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%3\" rx=\"%4\" fill=\"%5\"%6/>\n")
                        .arg(x)
                        .arg(y)
                        .arg(tile)
                        .arg(tile / 8)
                        .arg(TileColors[index])
                        .arg(transform);
        }
    // The tile in place beside it wears the yellow frame of a piece that is home.
    text += QString("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%3\" rx=\"%4\" fill=\"none\" "
                    "stroke=\"#ffe600\" stroke-width=\"%5\"/>\n")
                .arg(left)
                .arg(top)
                .arg(tile)
                .arg(tile / 8)
                .arg(tile / 10);
    return text;
}

}  // namespace

QString ProgramIconSvg()
{
    return QString("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
                   "  <rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"36\" fill=\"#20263a\"/>\n") +
           Tiles(32, 32, 192, 10) + "</svg>\n";
}

QString GameFileIconSvg()
{
    return QString("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
                   "  <path d=\"M40 12 H170 L216 58 V244 H40 Z\" fill=\"#f4f4f0\" stroke=\"#7a7a7a\" stroke-width=\"6\"/>\n"
                   "  <path d=\"M170 12 V58 H216\" fill=\"#d8d8d0\" stroke=\"#7a7a7a\" stroke-width=\"6\"/>\n") +
           Tiles(64, 84, 128, 8) + "</svg>\n";
}


// Draws the game's icons for the desktop: the program's icon and the icon of its game files,
// each as scalable SVG and rendered from that SVG as PNG at the sizes of the hicolor theme.
// Run by the build: DrawIcons <folder>; writes <folder>/<name>.svg and
// <folder>/<size>x<size>/<name>.png. The same text and pixels on every run.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

namespace {
constexpr int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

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

QString ProgramIcon()
{
    return QString("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
                   "  <rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"36\" fill=\"#20263a\"/>\n") +
           Tiles(32, 32, 192, 10) + "</svg>\n";
}

QString GameFileIcon()
{
    return QString("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
                   "  <path d=\"M40 12 H170 L216 58 V244 H40 Z\" fill=\"#f4f4f0\" stroke=\"#7a7a7a\" stroke-width=\"6\"/>\n"
                   "  <path d=\"M170 12 V58 H216\" fill=\"#d8d8d0\" stroke=\"#7a7a7a\" stroke-width=\"6\"/>\n") +
           Tiles(64, 84, 128, 8) + "</svg>\n";
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool DrawIcon(const QDir& folder, const QString& name, const QString& svg)
{
    const QByteArray bytes = svg.toUtf8();
    if (!Write(folder.filePath(name + ".svg"), bytes))
        return false;
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid())
        return false;
    for (int size : Sizes) {
        const QString sizeFolder = QString("%1x%1").arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        if (!folder.mkpath(sizeFolder) || !image.save(folder.filePath(sizeFolder + "/" + name + ".png"), "PNG"))
            return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawIcons <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path()) || !DrawIcon(folder, "mosavel", ProgramIcon()) ||
        !DrawIcon(folder, "application-x-mosavel-game", GameFileIcon())) {
        std::fprintf(stderr, "DrawIcons: cannot write the icons into %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// Draws the sample pictures of the distribution, so that a player who has no pictures yet can
// play at once. Run by the build: DrawSamplePictures <folder>. The pictures are the same on
// every run (fixed seed), and each one has detail everywhere, so that no two pieces look alike.
// They are drawn at 3840 x 2880, so that even a 4K screen at twice its scale shows them without
// enlarging; the drawing itself is laid out on an 800 x 600 canvas and scaled.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace {
constexpr int Width = 800;   // the canvas the drawings are laid out on
constexpr int Height = 600;
// An integer number of tenths keeps the size exact, provided the multiplication comes first: 800 *
// 48 / 10 = 3840.
constexpr int Scale = 48;    // tenths: 800 x 600 becomes 3840 x 2880
constexpr int JpegQuality = 92;

// Paints from back to front: sky, sun, three mountain ranges, lake and glints. Each layer covers
// part of the ones before it, so their order matters.
void DrawSunset(QPainter& painter, std::mt19937& random)
{
    // The gradient ends at y = 372. Below that the fill goes on in its last colour.
    QLinearGradient sky(0, 0, 0, Height * 0.62);
    sky.setColorAt(0, QColor(40, 30, 110));
    sky.setColorAt(0.55, QColor(220, 90, 120));
    sky.setColorAt(1, QColor(255, 190, 90));
    painter.fillRect(0, 0, Width, Height, sky);

    QRadialGradient sun(560, 330, 90);
    sun.setColorAt(0, QColor(255, 250, 210));
    sun.setColorAt(0.6, QColor(255, 200, 80));
    // Alpha 0 at the rim, where the gradient and the ellipse both end, lets the sun fade into the
    // sky without an edge.
    sun.setColorAt(1, QColor(255, 160, 60, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(560, 330), 90, 90);

    std::uniform_real_distribution<double> height(-40, 40);
    const QColor ranges[] = {QColor(120, 60, 120), QColor(80, 40, 100), QColor(45, 25, 70)};
    // Each nearer range starts 45 lower, at 300, 345 and 390, and has longer waves. Noise of up to
    // 40 and a sine of up to 30 move a ridge at most 70 from its base.
    for (int range = 0; range < 3; ++range) {
        QPainterPath path(QPointF(0, Height));
        const double base = 300 + range * 45;
        for (int x = 0; x <= Width; x += 40)
            path.lineTo(x, base + height(random) + 30 * std::sin(x / (90.0 + range * 30)));
        // The ridge is closed along the bottom edge, so the fill reaches down from it and leaves
        // no gap between the ranges.
        path.lineTo(Width, Height);
        path.closeSubpath();
        painter.setBrush(ranges[range]);
        painter.drawPath(path);
    }

    QLinearGradient lake(0, 420, 0, Height);
    lake.setColorAt(0, QColor(230, 130, 110));
    lake.setColorAt(1, QColor(30, 30, 90));
    painter.setBrush(lake);
    // The pen is still the NoPen set for the sun, so the lake gets no outline.
    painter.drawRect(0, 430, Width, Height - 430);
    std::uniform_int_distribution<int> x(0, Width), length(20, 120);
    for (int y = 440; y < Height; y += 9) {
        // The glints fade towards the viewer: alpha is 140 at y = 440 and 140 - 76 = 64 at the
        // last row, y = 593.
        painter.setPen(QPen(QColor(255, 220, 160, 140 - (y - 440) / 2), 2));
        for (int i = 0; i < 4; ++i) {
            // Both ends of the line need the same start, so it is drawn from the generator once. A
            // glint that runs past the right edge is clipped.
            const int start = x(random);
            painter.drawLine(start, y, start + length(random), y);
        }
    }
}

void DrawTiles(QPainter& painter, std::mt19937& random)
{
    constexpr int Columns = 16;
    constexpr int Rows = 12;
    // 800 / 16 and 600 / 12 both give 50, so the cells are square and fill the canvas.
    const double cellWidth = double(Width) / Columns;
    const double cellHeight = double(Height) / Rows;
    std::uniform_int_distribution<int> shape(0, 2);
    for (int column = 0; column < Columns; ++column)
        for (int row = 0; row < Rows; ++row) {
            const QRectF cell(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
            // The column sets the hue and the row the saturation and brightness, so each cell has
            // its own fill. Hue ends at 15 * 360 / 16 = 337 and saturation at 90 + 11 * 13 = 233.
            // Saturation must stay within 255, which a row 13 would pass with 259.
            const QColor fill = QColor::fromHsv(column * 360 / Columns, 90 + row * 13, 255 - row * 12);
            painter.fillRect(cell, fill);
            painter.setPen(QPen(fill.darker(160), 3));
            painter.setBrush(fill.lighter(140));
            // This leaves 26 x 30 of a cell, room enough for the 3 wide outline to stay inside it.
            const QRectF inner = cell.adjusted(12, 10, -12, -10);
            switch (shape(random)) {
            case 0:
                painter.drawEllipse(inner);
                break;
            case 1:
                painter.drawRect(inner);
                break;
            default:
                painter.drawPolygon(QPolygonF({QPointF(inner.center().x(), inner.top()), inner.bottomRight(), inner.bottomLeft()}));
            }
        }
}

void DrawRings(QPainter& painter, std::mt19937& random)
{
    painter.fillRect(0, 0, Width, Height, QColor(15, 20, 35));
    std::uniform_real_distribution<double> jitter(-1, 1);
    // Each ring's centre moves 6 right and 3 up from the next smaller one. Left edges therefore
    // lie 18 - 6 = 12 apart and right edges 24, which keeps the 7 wide lines from touching.
    for (int ring = 26; ring > 0; --ring) {
        const double radius = ring * 18;
        painter.setPen(QPen(QColor::fromHsv((ring * 23) % 360, 200, 240), 7));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(300 + ring * 6, 300 - ring * 3), radius, radius * 0.8);
    }
    for (int dot = 0; dot < 600; ++dot) {
        const double angle = dot * 0.23;
        // The dots form a spiral from 4 to about 453 units out, with some 27 dots and 20 units to
        // a turn. Its outer end passes the canvas edges and is clipped there.
        const double distance = 4 + dot * 0.75;
        const QPointF at(Width / 2 + distance * std::cos(angle) + 6 * jitter(random),
                         Height / 2 + distance * std::sin(angle) * 0.75 + 6 * jitter(random));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromHsv((dot * 7) % 360, 160, 255));
        painter.drawEllipse(at, 5, 5);
    }
}

void DrawBalloons(QPainter& painter, std::mt19937& random)
{
    QLinearGradient sky(0, 0, Width, Height);
    sky.setColorAt(0, QColor(120, 190, 250));
    sky.setColorAt(1, QColor(220, 240, 255));
    painter.fillRect(0, 0, Width, Height, sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 160, 70));
    // The centres of both hills lie below the canvas, so only their tops show, from y = 500 and y
    // = 520 down.
    painter.drawEllipse(QPointF(200, 720), 520, 220);
    painter.setBrush(QColor(60, 130, 60));
    painter.drawEllipse(QPointF(700, 760), 480, 240);

    std::uniform_real_distribution<double> x(30, Width - 30), y(30, 420), size(22, 48);
    std::uniform_int_distribution<int> hue(0, 359);
    for (int balloon = 0; balloon < 28; ++balloon) {
        const QPointF centre(x(random), y(random));
        const double radius = size(random);
        painter.setPen(QPen(QColor(80, 80, 80), 1.5));
        // The string starts at the balloon's lower edge, 1.2 radii below the centre. With radius
        // 40 it runs from 48 to 128 below the centre and ends 12 to the right.
        painter.drawLine(centre + QPointF(0, radius * 1.2), centre + QPointF(radius * 0.3, radius * 3.2));
        // The light centre sits up and to the left, so the balloon darkens towards its lower right
        // and looks round.
        QRadialGradient shine(centre - QPointF(radius * 0.35, radius * 0.4), radius * 1.4);
        const QColor colour = QColor::fromHsv(hue(random), 210, 245);
        shine.setColorAt(0, colour.lighter(170));
        shine.setColorAt(1, colour.darker(130));
        // The string's grey pen would otherwise outline the balloon.
        painter.setPen(Qt::NoPen);
        painter.setBrush(shine);
        painter.drawEllipse(centre, radius, radius * 1.2);
    }
}

bool Draw(const QString& path, const std::function<void(QPainter&, std::mt19937&)>& draw, unsigned seed)
{
    QImage picture(Width * Scale / 10, Height * Scale / 10, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Each picture has its own generator, so a change to one drawing leaves the random values of
    // the others as they were.
    std::mt19937 random(seed);
    {
        // The block ends the painter before the picture is saved, so that all drawing is finished
        // by then.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pen widths scale along with the coordinates: a 3 wide pen becomes 14.4 pixels.
        painter.scale(Scale / 10.0, Scale / 10.0);
        draw(painter, random);
    }
    // JPEG: the game decodes it straight at the board's size, a fraction of the full decode.
    if (picture.save(path, "JPEG", JpegQuality))
        return true;
    std::fprintf(stderr, "DrawSamplePictures: can not write %s\n", qPrintable(path));
    return false;
}
}  // namespace

// Returns 2 for a wrong call, 1 when a picture could not be written and 0 when all four were.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawSamplePictures <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + "/";
    // The first failure stops the chain, so later pictures are not drawn. The folder must exist
    // already, as saving does not create it.
    const bool written = Draw(folder + "Sunset.jpg", DrawSunset, 1) && Draw(folder + "Tiles.jpg", DrawTiles, 2) &&
                         Draw(folder + "Rings.jpg", DrawRings, 3) && Draw(folder + "Balloons.jpg", DrawBalloons, 4);
    return written ? 0 : 1;
}

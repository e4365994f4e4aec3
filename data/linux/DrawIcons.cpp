// Draws the game's icons for the desktop: the program's icon and the icon of its game files,
// each as scalable SVG and rendered from that SVG as PNG at the sizes of the hicolor theme.
// Run by the build: DrawIcons <folder>; writes <folder>/<name>.svg and
// <folder>/<size>x<size>/<name>.png. The same text and pixels on every run.
#include "thumbnailer/GameIcons.h"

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
    if (!QDir().mkpath(folder.path()) || !DrawIcon(folder, "mosavel", ProgramIconSvg()) ||
        !DrawIcon(folder, "application-x-mosavel-game", GameFileIconSvg())) {
        std::fprintf(stderr, "DrawIcons: cannot write the icons into %s\n", argv[1]);
        return 1;
    }
    return 0;
}

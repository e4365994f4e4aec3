#pragma once
// Still WebP pictures decoded at the size they are shown at. Qt's WebP reader reads the whole
// file and decodes it at full size before it scales (a 24-megapixel photo takes about 100 MB
// for a moment); libwebp scales while it decodes and takes the file a piece at a time, so a
// load holds the compressed data and the picture at the board's size only.

#include <QIODevice>
#include <QImage>
#include <QSize>

#include <string>

struct TWebpKind {
    bool Still = false;  // one frame: an animation is left to Qt's reader, which shows its first
    bool Alpha = false;
};

// What the file's first bytes say of it; Still false when it is no WebP libwebp can read.
TWebpKind WebpKindOf(const QByteArray& firstBytes);

// The file (or a picture's bytes in memory) from its start decoded at exactly `size`; a null
// image and the decoder's text in `failure` when it cannot be decoded.
QImage DecodeWebpAtSize(QIODevice& file, QSize size, bool alpha, std::string& failure);

#pragma once
// Picture files made in memory, the ordinary kinds and the hostile ones, for the fuzz seed
// corpora and the hostile-picture tests. Nothing here is read from disk.

#include <QByteArray>
#include <QImage>

// A picture of the given size with a pattern of colours, so that pieces differ.
QImage PatternImage(int width, int height, QImage::Format format = QImage::Format_RGB32);

// The image encoded by Qt's writer for the format ("png", "jpeg", "bmp", ...).
QByteArray EncodedPicture(const QImage& image, const char* format, int quality = -1);

// A well-formed PNG header whose IHDR claims width by height pixels, followed by a tiny
// image data chunk and the end chunk; the checksums are right, so only the size is a lie.
QByteArray PngClaimingSize(quint32 width, quint32 height);

// A GIF89a of 2 by 2 pixels with two frames and a looping animation extension.
QByteArray AnimatedGif();

// A JPEG whose samples are CMYK (4 components, with the Adobe marker), written by libjpeg.
QByteArray CmykJpeg(int width, int height);

// A 16-bit per channel PNG (RGBA64), written by Qt.
QByteArray SixteenBitPng(int width, int height);

// An SVG that refers to an image file by path and to an address, with the given texts.
QByteArray SvgReferringTo(const QByteArray& fileUrl, const QByteArray& webUrl);

// The bytes compressed as a gzip stream (the form of .svgz files).
QByteArray Gzipped(const QByteArray& bytes);

#pragma once
// The pictures the benchmarks load, drawn and encoded with Qt the first time they are asked
// for and kept in the input folder. They look like photographs to the encoders: smooth shapes
// and gradients under a fine grain, so that they compress as a camera picture does.

#include <QString>

// The photographs are 3:2 camera frames; Board6x5 has the shape of the board box of the
// full-HD window, so that a 30 x 30 grid gives a board of 30 x 30 whole pieces.
enum class TBenchPicture { Jpeg24, Jpeg96, Png24, Webp24, Board6x5 };

// The path of the picture, made when missing.
QString BenchPicturePath(TBenchPicture picture);

// A short name for benchmark names: "Jpeg24MP", "Jpeg96MP", "Png24MP", "Webp24MP", "Board6x5".
const char* BenchPictureName(TBenchPicture picture);

// The picture-load rows' reference: what any program does to show the picture at `size` and
// know which picture it is (the game keeps a picture's identity with its game), the plain Qt
// way and one after the other: the SHA-256 of the file's bytes with QCryptographicHash, then
// QImageReader decoding it at that size. A null image when either fails.
class QSize;
class QImage;
QImage DecodeAndIdentify(const QString& file, const QSize& size);

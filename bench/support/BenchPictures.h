#pragma once
// The pictures the benchmarks load, drawn and encoded with Qt the first time they are asked
// for and kept in the input folder. They look like photographs to the encoders: smooth shapes
// and gradients under a fine grain, so that they compress as a camera picture does.

#include <QString>

enum class TBenchPicture { Jpeg24, Jpeg96, Png24, Webp24 };

// The path of the picture, made when missing.
QString BenchPicturePath(TBenchPicture picture);

// A short name for benchmark names: "Jpeg24MP", "Jpeg96MP", "Png24MP", "Webp24MP".
const char* BenchPictureName(TBenchPicture picture);

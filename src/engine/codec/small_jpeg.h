#pragma once

#include <QByteArray>
#include <QImage>

namespace Function {

// A small picture (a thumbnail) coded in memory as a bare baseline JPEG,
// 4:2:0, Huffman tables fitted to it and no JFIF or other segment, as an
// EXIF thumbnail is kept. Empty when it cannot be coded.
QByteArray encode_small_jpeg(const QImage& image, int quality);

// The best of a few qualities from `quality` down whose file is at most
// `max_bytes` long; empty when not even the lowest fits.
QByteArray encode_small_jpeg_within(const QImage& image, int quality, qsizetype max_bytes);

} // namespace Function

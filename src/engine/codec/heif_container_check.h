#pragma once

#include "engine/codec/heif_meta.h"

#include <QString>

namespace Function {

// Bounds on a HEIF container, met before libheif parses it. A phone's
// photo holds a few dozen items (a grid of 48 tiles of 512 pixels for
// 12 MP, some 800 for a 200 MP sensor, plus a thumbnail, EXIF and a gain
// map); libheif's parse grows with the square of the item count, so a file
// holding 10,000 tiny tiles costs seconds before a pixel is decoded.
constexpr int kMaxHeifItems = 4096;
// HEVC and AV1 spend at least this much coded data on a real photo's
// pixels: each tile carries a slice header of its own, and a camera's
// sensor noise is never flat. Tiles claiming more pixels lie about their
// size.
constexpr qint64 kMinHeifBytesPerMegapixel = 16;

// Refuses, with an EngineError naming `path`, a HEIF container whose item
// count is beyond kMaxHeifItems, whose primary grid's tiles do not cover
// its declared size (or run a whole row or column past it), or whose tiles
// declare more pixels than their coded data can hold. A single image that
// lies about its size is left to the memory budget, as a JPEG's frame
// header is, so its record still reads; anything this cannot make sense of
// is left to libheif.
void check_heif_container(const HeifReadAt& read_at, qint64 file_size, const QString& path);

} // namespace Function

#pragma once

#include "engine/codec/heif_meta.h"

#include <QString>

namespace Function {

// Bounds on a HEIF container, met before libheif parses it. Phones code
// their photos in tiles of 512 pixels: a grid of 8 x 6 tiles for 12 MP,
// 16 x 12 for 48 MP, 32 x 24 = 768 for a 200 MP sensor, the largest made;
// a file adds a thumbnail, EXIF, XMP and a gain map's few tiles. libheif's
// parse and its grid decode grow with the square of the count (4,000 tiny
// tiles cost a second of processor time to read the record and 4.5 s to
// render), so the bounds stay near what cameras write, with room for a
// sensor larger than any made.
constexpr int kMaxHeifItems = 2048;
constexpr int kMaxHeifGridTiles = 1024;
// A camera stores each item in one extent, or a few.
constexpr int kMaxHeifExtents = 4 * kMaxHeifItems;
// HEVC codes whole blocks of up to 64 pixels a side: an encoder pads the
// picture out to them and the decoder crops the padding off again.
constexpr int kHevcLargestBlock = 64;
// HEVC and AV1 spend at least this much coded data on a real photo's
// pixels: each tile carries a slice header of its own, and a camera's
// sensor noise is never flat. Tiles claiming more pixels lie about their
// size.
constexpr qint64 kMinHeifBytesPerMegapixel = 16;

// Refuses, with an EngineError naming `path`, a HEIF container whose item
// count is beyond kMaxHeifItems or whose extents are beyond
// kMaxHeifExtents, whose primary image is derived from more than
// kMaxHeifGridTiles others, whose primary grid's tiles do not cover its
// declared size (or run a whole row or column past it), or whose tiles
// declare more pixels than their coded data holds (their HEVC sequence
// parameter set or AV1 sequence header says less, or their bytes are too
// few). An HEVC image decoded for the photo (the primary, its tiles, its
// alpha) whose sequence parameter set codes another size than it declares,
// beyond the padding to whole blocks, is refused too: the decoder would
// allocate what the parameter set says. An honest picture that is merely
// huge is left to the memory budget, as a JPEG's is; anything this cannot
// make sense of is left to libheif.
void check_heif_container(const HeifReadAt& read_at, qint64 file_size, const QString& path);

} // namespace Function

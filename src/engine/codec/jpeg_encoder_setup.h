#pragma once
// What every JPEG this program writes has in common: 4:4:4 baseline from
// Format_RGB32 rows, the quality asked for, a density in dots per inch, and
// the header segments carried over (EXIF, ICC, XMP, IPTC). Called between
// jpeg_create_compress and the first row, inside a guarded frame: libjpeg
// may jump out of them.

#include "engine/codec/jpeg_codec.h"

#include <QByteArray>
#include <QSize>

#include <jpeglib.h>

namespace Function::jpeg_detail {

// A density as the JFIF header holds it.
UINT16 jfif_density(double dpi);

// Sets the picture's size and the coding parameters; `restart_interval`
// in blocks, 0 for none.
void set_coding(j_compress_ptr c, QSize size, int quality, UINT16 dpi_x, UINT16 dpi_y,
                unsigned restart_interval);

// After jpeg_start_compress: `app1` (a whole EXIF segment, or empty), the
// ICC profile and the carried segments, in the order the file keeps them.
void write_header_segments(j_compress_ptr c, const QByteArray& app1, const JpegWriteOptions& o);

} // namespace Function::jpeg_detail

#pragma once

#include "engine/base/output_format.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/codec/row_writer.h"

#include <QSize>
#include <QString>

#include <memory>

namespace Function {

// The writer of `format` for a picture of `size` at `path`. `options` are
// the JPEG's; a format takes what it carries of them (a PNG its density,
// EXIF block and colour profile, not the quality). `threads` code a JPEG in
// stripes (JpegRowWriter); a PNG codes on the caller's thread.
std::unique_ptr<RowWriter> open_row_writer(const OutputFormat& format, const QString& path,
                                           QSize size, const JpegWriteOptions& options, int threads);

} // namespace Function

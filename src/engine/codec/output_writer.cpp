/*
 * Picks the row writer for an output format. A PNG gets a PngRowWriter carrying the density, EXIF
 * and ICC copied out of the JPEG options. A JPEG gets a JpegRowWriter with the thread count.
 */
#include "engine/codec/output_writer.h"

#include "engine/codec/jpeg_row_writer.h"
#include "engine/codec/png_row_writer.h"

namespace Function {

std::unique_ptr<RowWriter> open_row_writer(const OutputFormat& format, const QString& path,
                                           QSize size, const JpegWriteOptions& options, int threads)
{
    switch (format.kind) {
    case OutputKind::Png: {
        PngWriteOptions png;
        png.dpi_x = options.dpi_x;
        png.dpi_y = options.dpi_y;
        png.exif = options.exif;
        png.icc = options.icc;
        return std::make_unique<PngRowWriter>(path, size, png);
    }
    case OutputKind::Jpeg:
        break;
    }
    // Reached for Jpeg and for any kind the switch does not list, so every kind other than Png
    // gets a JPEG writer.
    return std::make_unique<JpegRowWriter>(path, size, options, threads);
}

} // namespace Function

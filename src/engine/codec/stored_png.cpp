/*
 * Codes a QImage as a PNG in memory with compression and row filters off, appending everything the
 * encoder hands its sink to one QByteArray. A libpng failure propagates as the encoder's
 * EngineError.
 */
#include "engine/codec/stored_png.h"

#include "engine/codec/png_encoder.h"

#include <vector>

namespace Function {

QByteArray stored_png(const QImage& image)
{
    const QImage rgb32 = image.format() == QImage::Format_RGB32
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    QByteArray out;
    // A first guess at the size: three bytes per pixel, one filter-type byte per row, and 1024 for
    // the chunks and block headers.
    out.reserve(qsizetype(rgb32.width()) * rgb32.height() * 3 + rgb32.height() + 1024);
    PngWriteOptions options;
    options.compression = 0;
    options.filter_rows = false;
    PngEncoder png(
        rgb32.size(), options, [&out](const char* data, qint64 size) { out.append(data, size); },
        QStringLiteral("a PNG of %1 x %2 pixels").arg(rgb32.width()).arg(rgb32.height()));
    std::vector<const uchar*> rows(size_t(rgb32.height()));
    for (int y = 0; y < rgb32.height(); ++y)
        rows[size_t(y)] = rgb32.constScanLine(y);
    // Every row goes in one call, then finish() writes the end of the file.
    png.write_rows(rows.data(), rgb32.height());
    png.finish();
    return out;
}

} // namespace Function

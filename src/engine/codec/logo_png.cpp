/*
 * Reads a logo file under a byte cap and decodes it, returning a null image with the cause in
 * `error` on any failure. Bytes that start with the PNG signature go through libpng's simplified
 * memory reader into an ARGB32 QImage. All other bytes go through a QImageReader over the same
 * buffer. Both paths refuse a picture whose header claims more than kMaxLogoPixels pixels, before
 * any pixel memory is allocated.
 */
#include "engine/codec/logo_png.h"

#include "engine/base/bounded_file.h"
#include "engine/base/input_limits.h"

#include <QBuffer>
#include <QImageReader>

#include <cstring>

#include <png.h>

namespace Function {

namespace {

constexpr qint64 kMaxPixels = kMaxLogoPixels;

QImage read_png(const QByteArray& bytes, QString* error)
{
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    const auto failed = [&] {
        *error = QString::fromLocal8Bit(img.message);
        png_image_free(&img);
        return QImage();
    };
    // Only the header is read here, so the claimed size can be checked before allocating.
    if (!png_image_begin_read_from_memory(&img, bytes.constData(), size_t(bytes.size())))
        return failed();
    // The product is taken in 64 bits: two sides of 100000 give 10^10, which a 32-bit product
    // would wrap.
    if (qint64(img.width) * img.height > kMaxPixels) {
        png_image_free(&img);
        *error = QStringLiteral("claims %1 x %2 pixels").arg(img.width).arg(img.height);
        return QImage();
    }
    // BGRA bytes are QImage's ARGB32 on a little-endian machine.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    img.format = PNG_FORMAT_BGRA;
#else
    img.format = PNG_FORMAT_ARGB;
#endif
    QImage out(int(img.width), int(img.height), QImage::Format_ARGB32);
    if (out.isNull()) {
        png_image_free(&img);
        *error = QStringLiteral("not enough memory");
        return QImage();
    }
    // The stride passed is QImage's own bytesPerLine, so libpng writes straight into the image's
    // rows, padding included.
    if (!png_image_finish_read(&img, nullptr, out.bits(), png_int_32(out.bytesPerLine()), nullptr))
        return failed();
    return out;
}

} // namespace

QImage read_logo_image(const QString& path, QString* error)
{
    BoundedRead read = read_bounded_file(path, kMaxLogoBytes, QStringLiteral("a logo file"));
    if (!read.ok()) {
        *error = read.problem;
        return QImage();
    }
    const QByteArray bytes = std::move(read.bytes);
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return read_png(bytes, error);
    // From the bytes read, not the path again.
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    // reader.size() reads only the header; when a format cannot tell its size, the size is invalid
    // and decoding goes ahead unchecked.
    const QSize claimed = reader.size();
    if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > kMaxPixels) {
        *error = QStringLiteral("claims %1 x %2 pixels").arg(claimed.width()).arg(claimed.height());
        return QImage();
    }
    QImage img = reader.read();
    if (img.isNull())
        *error = reader.errorString();
    return img;
}

} // namespace Function

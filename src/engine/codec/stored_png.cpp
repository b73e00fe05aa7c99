#include "engine/codec/stored_png.h"

#include "engine/base/engine_error.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>
#include <zlib.h>

namespace Function {

namespace {

struct Failure {
    std::jmp_buf jump;
    char message[200] = {};
};

void on_error(png_structp png, png_const_charp message)
{
    auto* f = static_cast<Failure*>(png_get_error_ptr(png));
    std::strncpy(f->message, message, sizeof f->message - 1);
    std::longjmp(f->jump, 1);
}

void on_warning(png_structp, png_const_charp) {}

void append(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void no_flush(png_structp) {}

// No C++ object with a destructor lives in this frame: longjmp skips them.
bool guarded_write(png_structp png, png_infop info, Failure* failure, const QImage* image, QByteArray* out)
{
    if (setjmp(failure->jump))
        return false;
    png_set_write_fn(png, out, append, no_flush);
    png_set_IHDR(png, info, png_uint_32(image->width()), png_uint_32(image->height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, Z_NO_COMPRESSION);
    png_write_info(png, info);
    // Format_RGB32 rows are B, G, R, X bytes on a little-endian machine.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
    png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
    for (int y = 0; y < image->height(); ++y)
        png_write_row(png, image->constScanLine(y));
    png_write_end(png, info);
    return true;
}

} // namespace

QByteArray stored_png(const QImage& image)
{
    const QImage rgb32 = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    Failure failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw EngineError(QStringLiteral("cannot start a PNG: not enough memory"));
    }
    QByteArray out;
    out.reserve(qsizetype(rgb32.width()) * rgb32.height() * 3 + rgb32.height() + 1024);
    const bool written = guarded_write(png, info, &failure, &rgb32, &out);
    png_destroy_write_struct(&png, &info);
    if (!written)
        throw EngineError(QStringLiteral("cannot make a PNG of %1 x %2 pixels: %3")
                              .arg(rgb32.width())
                              .arg(rgb32.height())
                              .arg(QString::fromLocal8Bit(failure.message)));
    return out;
}

} // namespace Function

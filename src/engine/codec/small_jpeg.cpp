/*
 * Codes a QImage into an in-memory JPEG through libjpeg; guarded_encode catches libjpeg's error
 * jumps. A second entry retries at falling qualities until the result fits a byte limit. The
 * compressed buffer belongs to Coded, which frees it on every path.
 */
#include "engine/codec/small_jpeg.h"

#include "engine/codec/jpeg_errors.h"

#include <cstdlib>

namespace Function {

using namespace jpeg_detail;

namespace {

struct Coded {
    unsigned char* data = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates its buffer with malloc, so free releases it.
    ~Coded() { std::free(data); }
};

bool guarded_encode(j_compress_ptr c, ErrorManager* e, const QImage* image, int quality, Coded* out)
{
    if (setjmp(e->jump))
        return false;
    jpeg_mem_dest(c, &out->data, &out->size);
    c->image_width = JDIMENSION(image->width());
    c->image_height = JDIMENSION(image->height());
    // Four bytes a pixel match Format_RGB32's rows, so each scanline is passed without a copy.
    c->input_components = 4;
    c->in_color_space = kNativeRgb32;
    jpeg_set_defaults(c);
    // TRUE forces baseline-compatible quantisation tables at any quality.
    jpeg_set_quality(c, quality, TRUE);
    c->optimize_coding = TRUE;
    c->write_JFIF_header = FALSE;
    jpeg_start_compress(c, TRUE);
    while (c->next_scanline < c->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image->constScanLine(int(c->next_scanline)));
        jpeg_write_scanlines(c, &row, 1);
    }
    jpeg_finish_compress(c);
    return true;
}

} // namespace

QByteArray encode_small_jpeg(const QImage& image, int quality)
{
    // 65500 is the largest side libjpeg codes.
    if (image.isNull() || image.width() > 65500 || image.height() > 65500)
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct c{};
    ErrorManager err{};
    Coded out;
    // Destroyed even when creation fails half-way: it frees what it holds.
    const bool ok = guarded_create(&c, &err) && guarded_encode(&c, &err, &rgb, quality, &out);
    jpeg_destroy_compress(&c);
    // A null buffer means nothing was coded, which is reported like a failure.
    if (!ok || !out.data)
        return {};
    return QByteArray(reinterpret_cast<const char*>(out.data), qsizetype(out.size));
}

QByteArray encode_small_jpeg_within(const QImage& image, int quality, qsizetype max_bytes)
{
    // Tries quality, then 10 lower each time while above 0: from 85 that is 85, 75 and so on down
    // to 5, nine tries. A failed encode ends the search at once.
    for (int q = quality; q > 0; q -= 10) {
        QByteArray jpeg = encode_small_jpeg(image, q);
        if (jpeg.isEmpty())
            return {};
        if (jpeg.size() <= max_bytes)
            return jpeg;
    }
    return {};
}

} // namespace Function

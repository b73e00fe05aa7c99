/*
 * Decodes a PNG held in memory and shrinks it while reading, or reads only the size its header
 * claims. read_png_reduced wraps the input in a PngRead cursor and reads the header through
 * guarded_header. It then picks a whole shrink factor and feeds each decoded row to a BlockMean.
 * For an interlaced file the rows come from the whole decoded picture instead. BlockMean sums
 * pixel blocks and writes each finished output row into the QImage. Every libpng call sits in a
 * guarded_ function whose setjmp catches on_error's long jump, turns it into false and leaves
 * libpng's text in PngRead::message.
 */
#include "engine/codec/png_reduced.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include <png.h>

namespace Function {

namespace {

// libpng reports errors by a long jump: every libpng call below runs in a
// small frame holding only trivial locals, so the jump skips no destructor.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const char* data = nullptr;
    // The input bytes and how far read_bytes has got into them; pos only grows by amounts checked
    // against size, so it never passes it.
    size_t size = 0, pos = 0;
    // libpng's last error text, cut to fit by snprintf; the caller reads it after a guarded call
    // returns false.
    char message[160] = {};
    std::jmp_buf jump;
};

void read_bytes(png_structp png, png_bytep out, size_t n)
{
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    // size - pos cannot underflow, since pos never exceeds size. A read past the end becomes a
    // libpng error, so a truncated file fails instead of reading beyond the buffer.
    if (n > r->size - r->pos)
        png_error(png, "the file ends early");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

[[noreturn]] void on_error(png_structp png, png_const_charp message)
{
    // The error pointer is the PngRead given to png_create_read_struct, so the jump lands in
    // whichever guarded function last set jump.
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message);
    std::longjmp(r->jump, 1);
}

// Warnings are dropped; only errors stop the read.
void on_warning(png_structp, png_const_charp) {}

struct Header {
    png_uint_32 width = 0, height = 0;
    bool interlaced = false;
};

// Reads the header and asks for 8-bit BGRA rows (QImage's ARGB32 on a
// little-endian machine), whatever the file's colour type and depth.
bool guarded_header(PngRead* r, Header* h)
{
    // A long jump from any libpng call below comes back here with a non-zero value, and the
    // function reports failure.
    if (setjmp(r->jump))
        return false;
    png_set_read_fn(r->png, r, read_bytes);
    png_read_info(r->png, r->info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(r->png, r->info, &h->width, &h->height, &depth, &colour, &interlace, nullptr,
                 nullptr);
    h->interlaced = interlace != PNG_INTERLACE_NONE;
    // These transforms make every colour type come out as four 8-bit channels. expand turns
    // palette and low-depth grey into 8 bits and a tRNS chunk into alpha, strip_16 drops 16-bit
    // samples to 8, and gray_to_rgb copies grey into three channels.
    png_set_expand(r->png);
    png_set_strip_16(r->png);
    png_set_gray_to_rgb(r->png);
    // Only a file with neither an alpha channel nor a tRNS chunk lacks a fourth channel after
    // expansion; an opaque 0xff alpha is added after the colour bytes.
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(r->png, r->info, PNG_INFO_tRNS))
        png_set_filler(r->png, 0xff, PNG_FILLER_AFTER);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(r->png);
#else
    png_set_swap_alpha(r->png);
#endif
    // With this, png_read_image hands back the finished picture rather than the separate passes'
    // rows.
    if (h->interlaced)
        png_set_interlace_handling(r->png);
    png_read_update_info(r->png, r->info);
    // Confirms that the transforms gave four bytes a pixel, since BlockMean steps through rows
    // four bytes at a time.
    if (png_get_rowbytes(r->png, r->info) != size_t(h->width) * 4)
        png_error(r->png, "unexpected row layout");
    return true;
}

bool guarded_row(PngRead* r, png_bytep row)
{
    // Same guard as the header's, for one row; an error in a damaged row lands here.
    if (setjmp(r->jump))
        return false;
    png_read_row(r->png, row, nullptr);
    return true;
}

bool guarded_image(PngRead* r, png_bytepp rows)
{
    if (setjmp(r->jump))
        return false;
    png_read_image(r->png, rows);
    return true;
}

// Sums each block of `factor` x `factor` source pixels into one pixel of
// `out`, alpha-weighted, as the rows pass.
class BlockMean {
public:
    // sums_ holds four running sums per output column: blue, green and red each times alpha, and
    // alpha itself. They collect over the rows of one block and are cleared at each flush.
    BlockMean(int width, int factor, QImage& out)
        : width_(width), factor_(factor), out_(out), sums_(size_t(out.width()) * 4, 0)
    {
    }

    void add(const uchar* bgra, int y)
    {
        const uchar* p = bgra;
        // x walks the source row and ox the output column. Each inner pass takes up to factor
        // pixels, fewer in the last column: a width of 5 with factor 2 gives columns of 2, 2 and 1
        // pixels.
        for (int ox = 0, x = 0; x < width_; ++ox) {
            uint64_t* s = &sums_[size_t(ox) * 4];
            const int end = std::min(x + factor_, width_);
            for (; x < end; ++x, p += 4) {
                const uint64_t a = p[3];
                s[0] += p[0] * a;
                s[1] += p[1] * a;
                s[2] += p[2] * a;
                s[3] += a;
            }
        }
        // A block row ends at every factor-th row or at the picture's last row. A height of 5 with
        // factor 2 flushes after rows 1, 3 and 4, the last with a block one row deep.
        const bool last = y + 1 == total_rows_ || (y + 1) % factor_ == 0;
        if (last)
            flush(y / factor_, y % factor_ + 1);
    }

    // Must be set before the first add; left at 0, a final partial block row is never flushed.
    void set_rows(int rows) { total_rows_ = rows; }

private:
    void flush(int out_y, int rows)
    {
        QRgb* line = reinterpret_cast<QRgb*>(out_.scanLine(out_y));
        for (int ox = 0; ox < out_.width(); ++ox) {
            // cols and rows give n, the pixels the block really holds, so edge blocks are averaged
            // over what they hold.
            const int cols = std::min(factor_, width_ - ox * factor_);
            const uint64_t n = uint64_t(cols) * uint64_t(rows);
            uint64_t* s = &sums_[size_t(ox) * 4];
            // A colour-times-alpha sum divided by 255·n is the premultiplied mean, rounded by
            // adding half the divisor. One pixel of red 200 and alpha 128 gives (25600 + 127) /
            // 255 = 100. Alpha is the plain mean; s[2] is red and s[0] blue because rows arrive as
            // BGRA.
            const auto premul = [&](uint64_t v) { return uint((v + 255 * n / 2) / (255 * n)); };
            line[ox] = qRgba(premul(s[2]), premul(s[1]), premul(s[0]), uint((s[3] + n / 2) / n));
            s[0] = s[1] = s[2] = s[3] = 0;
        }
    }

    int width_, factor_;
    int total_rows_ = 0;
    QImage& out_;
    std::vector<uint64_t> sums_;
};

// Rounds up: ceil_div(4000, 3) is 1334, so a partial last block still gets an output pixel.
int ceil_div(int64_t a, int64_t b) { return int((a + b - 1) / b); }

} // namespace

QSize png_header_size(const QByteArray& bytes, QString* error)
{
    // libpng's simplified interface reads only the header here; the struct must be zeroed and its
    // version set before the call.
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.constData(), size_t(bytes.size()))) {
        *error = QString::fromLocal8Bit(img.message);
        png_image_free(&img);
        return QSize();
    }
    png_image_free(&img);
    // A zero side, or one that does not fit QSize's int, is refused.
    if (img.width == 0 || img.height == 0 || img.width > INT32_MAX || img.height > INT32_MAX) {
        *error = QStringLiteral("claims %1 x %2 pixels").arg(img.width).arg(img.height);
        return QSize();
    }
    return QSize(int(img.width), int(img.height));
}

QImage read_png_reduced(const QByteArray& bytes, QSize at_least, qint64 max_pixels, QString* error)
{
    PngRead r;
    r.data = bytes.constData();
    r.size = size_t(bytes.size());
    // The PngRead is both the error pointer and, through png_set_read_fn, the input pointer. It
    // must outlive every libpng call, and it does, because it is declared before free_png.
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, on_error, on_warning);
    if (!r.png) {
        *error = QStringLiteral("not enough memory");
        return QImage();
    }
    r.info = png_create_info_struct(r.png);
    // Free destroys the read and info structs on every return below, failures included; by then
    // the guarded frames that a jump could land in have returned.
    struct Free {
        PngRead& r;
        ~Free() { png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr); }
    } free_png{r};
    const auto failed = [&] {
        *error = QString::fromLocal8Bit(r.message);
        return QImage();
    };
    Header h;
    if (!r.info || !guarded_header(&r, &h))
        return failed();
    const int64_t w = h.width, hh = h.height;
    // The largest factor leaving both sides at least as large as asked...
    int64_t factor = std::max<int64_t>(
        1, std::min(w / std::max(at_least.width(), 1), hh / std::max(at_least.height(), 1)));
    // ...and the picture within the pixels it may hold.
    while (int64_t(ceil_div(w, factor)) * ceil_div(hh, factor) > max_pixels)
        ++factor;
    // The header's sizes are unsigned 32-bit; these checks keep the int casts below in range.
    if (factor > INT32_MAX || w > INT32_MAX || hh > INT32_MAX) {
        *error = QStringLiteral("claims %1 x %2 pixels").arg(w).arg(hh);
        return QImage();
    }
    // Interlaced rows come in passes: the picture is held whole, so only
    // one that fits the pixels allowed is read.
    if (h.interlaced && w * hh > max_pixels) {
        *error = QStringLiteral("an interlaced picture of %1 x %2 pixels is too large").arg(w).arg(hh);
        return QImage();
    }
    // Format_ARGB32_Premultiplied is the layout BlockMean::flush writes with qRgba.
    QImage out(ceil_div(w, factor), ceil_div(hh, factor), QImage::Format_ARGB32_Premultiplied);
    std::vector<uchar> row;
    std::vector<uchar> whole;
    std::vector<png_bytep> rows;
    // Either buffer failing to allocate leaves out null, so it shares the message below with a
    // QImage that could not be allocated.
    try {
        if (h.interlaced) {
            whole.resize(size_t(w) * size_t(hh) * 4);
            for (int64_t y = 0; y < hh; ++y)
                rows.push_back(whole.data() + size_t(y) * size_t(w) * 4);
        } else {
            row.resize(size_t(w) * 4);
        }
    } catch (const std::bad_alloc&) {
        out = QImage();
    }
    if (out.isNull()) {
        *error = QStringLiteral("not enough memory");
        return QImage();
    }
    BlockMean mean(int(w), int(factor), out);
    // Set before any add, so the last, possibly partial, block row is flushed.
    mean.set_rows(int(hh));
    if (h.interlaced) {
        if (!guarded_image(&r, rows.data()))
            return failed();
        for (int y = 0; y < int(hh); ++y)
            mean.add(rows[size_t(y)], y);
        return out;
    }
    // Rows arrive top to bottom, so y is also the row index BlockMean needs.
    for (int y = 0; y < int(hh); ++y) {
        if (!guarded_row(&r, row.data()))
            return failed();
        mean.add(row.data(), y);
    }
    return out;
}

} // namespace Function

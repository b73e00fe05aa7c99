/*
 * Streams Format_RGB32 rows into a PNG through libpng and hands the encoded bytes to a PngSink.
 * The constructor creates libpng's write and info structures and writes the header chunks.
 * write_rows() then feeds rows in order, and finish() writes the end. The failed and finished
 * flags and the row count enforce that order. Each libpng call runs inside a guarded_* function
 * holding a setjmp target, so a libpng error or a sink exception lands back there and returns
 * false. fail() then marks the encoder failed and turns the kept message or exception into an
 * EngineError.
 */
#include "engine/codec/png_encoder.h"

#include "engine/base/engine_error.h"

#include <utility>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <exception>

#include <png.h>

namespace Function {

namespace {

// What libpng's callbacks leave for the C++ side. A callback never lets an
// exception pass into libpng: it keeps it here and stops libpng with
// png_error, whose longjmp lands in a guarded_* frame.
struct State {
    std::jmp_buf jump;
    // The last byte stays zero from this initialiser, because on_error copies at most 199 bytes,
    // so the message is always terminated.
    char message[200] = {};
    PngSink sink;
    std::exception_ptr thrown;

    bool deliver(const char* data, qint64 size) noexcept
    {
        try {
            sink(data, size);
            return true;
        } catch (...) {
            thrown = std::current_exception();
            return false;
        }
    }
};

void on_error(png_structp png, png_const_charp message)
{
    auto* s = static_cast<State*>(png_get_error_ptr(png));
    std::strncpy(s->message, message, sizeof s->message - 1);
    // libpng's error callback must not return; this jumps back to the guarded_* frame that last
    // set s->jump.
    std::longjmp(s->jump, 1);
}

void on_warning(png_structp, png_const_charp) {}

// No C++ object with a destructor lives in the frames below: png_error
// longjmps over them.
void on_write(png_structp png, png_bytep data, size_t length)
{
    if (!static_cast<State*>(png_get_io_ptr(png))
             ->deliver(reinterpret_cast<const char*>(data), qint64(length)))
        png_error(png, "the output refused the data");
}

void no_flush(png_structp) {}

// Example: 300 dpi / 0.0254 metres per inch = 11811.02, rounded to 11811 pixels per metre.
png_uint_32 pixels_per_metre(double dpi) { return png_uint_32(std::lround(dpi / 0.0254)); }

bool guarded_start(png_structp png, png_infop info, State* s, QSize size, const PngWriteOptions* o)
{
    // setjmp returns nonzero only when on_error longjmps back here, so the function reports
    // failure instead of continuing.
    if (setjmp(s->jump))
        return false;
    // A profile libpng finds unsound is left out rather than failing the photo.
    png_set_benign_errors(png, 1);
    png_set_write_fn(png, s, on_write, no_flush);
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!o->filter_rows)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, o->compression);
    // Density is written only when both axes are positive; otherwise no pHYs chunk is written.
    if (o->dpi_x > 0 && o->dpi_y > 0)
        png_set_pHYs(png, info, pixels_per_metre(o->dpi_x), pixels_per_metre(o->dpi_y),
                     PNG_RESOLUTION_METER);
    if (!o->icc.isEmpty())
        png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(o->icc.constData()),
                     png_uint_32(o->icc.size()));
    if (!o->exif.isEmpty())
        png_set_eXIf_1(png, info, png_uint_32(o->exif.size()),
                       reinterpret_cast<png_bytep>(const_cast<char*>(o->exif.constData())));
    // Writes the signature and the header chunks through on_write before any row.
    png_write_info(png, info);
    // Format_RGB32 rows are B, G, R, X bytes on a little-endian machine.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    // Transforms set after png_write_info apply to the rows. The filler tells libpng each pixel
    // carries a fourth byte to drop, and the BGR swap turns little-endian B, G, R, X into RGB.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
    // On a big-endian machine the rows are X, R, G, B, so the filler leads and no swap is needed.
    png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
    return true;
}

bool guarded_rows(png_structp png, State* s, const uchar* const* rows, int count)
{
    if (setjmp(s->jump))
        return false;
    // Each row pointer must reach width × 4 bytes: three colour bytes and the filler per pixel.
    for (int i = 0; i < count; ++i)
        png_write_row(png, rows[i]);
    return true;
}

bool guarded_end(png_structp png, State* s)
{
    if (setjmp(s->jump))
        return false;
    // Without the info: every chunk it holds went before the pixels, and
    // libpng 1.6 would write the eXIf chunk a second time here.
    png_write_end(png, nullptr);
    return true;
}

} // namespace

struct PngEncoder::Impl {
    State state;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool failed = false;
    bool finished = false;

    // Frees both structures. This also runs when the constructor throws, since d_ is already
    // constructed by then.
    ~Impl() { png_destroy_write_struct(&png, &info); }
};

PngEncoder::PngEncoder(QSize size, const PngWriteOptions& options, PngSink sink, const QString& name)
    : name_(name), size_(size), d_(std::make_unique<Impl>())
{
    // PNG allows 2^31 - 1; libpng's own default limit is a million.
    if (size.isEmpty() || size.width() > 1000000 || size.height() > 1000000)
        throw EngineError(QStringLiteral("%1: %2 x %3 pixels cannot be a PNG file")
                              .arg(name)
                              .arg(size.width())
                              .arg(size.height()));
    Impl& d = *d_;
    d.state.sink = std::move(sink);
    // &d.state is the error pointer read by on_error; guarded_start later passes it as the I/O
    // pointer for on_write.
    d.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &d.state, on_error, on_warning);
    d.info = d.png ? png_create_info_struct(d.png) : nullptr;
    if (!d.info)
        throw EngineError(QStringLiteral("%1: cannot start a PNG: not enough memory").arg(name));
    if (!guarded_start(d.png, d.info, &d.state, size, &options))
        fail();
}

PngEncoder::~PngEncoder() = default;

void PngEncoder::write_rows(const uchar* const* rows, int count)
{
    Impl& d = *d_;
    // Example: with a height of 100, rows_ = 90 and count = 20 give 110 > 100 and throw before
    // libpng sees a row.
    if (d.failed || d.finished || count < 0 || rows_ + count > size_.height())
        throw EngineError(QStringLiteral("%1: rows written out of order").arg(name_));
    if (!guarded_rows(d.png, &d.state, rows, count))
        fail();
    rows_ += count;
}

void PngEncoder::finish()
{
    Impl& d = *d_;
    // finish() needs exactly every row: for a height of 100, rows_ must be 100.
    if (d.failed || d.finished || rows_ != size_.height())
        throw EngineError(QStringLiteral("%1: the picture is incomplete").arg(name_));
    if (!guarded_end(d.png, &d.state))
        fail();
    d.finished = true;
}

void PngEncoder::fail()
{
    Impl& d = *d_;
    d.failed = true;
    // exchange clears the kept exception so it cannot surface again. A sink's EngineError passes
    // unchanged, and other exceptions are wrapped with their text. With no exception, the message
    // libpng gave is reported.
    if (const std::exception_ptr thrown = std::exchange(d.state.thrown, nullptr)) {
        try {
            std::rethrow_exception(thrown);
        } catch (const EngineError&) {
            throw;
        } catch (const std::exception& e) {
            throw EngineError(
                QStringLiteral("%1: cannot write: %2").arg(name_, QString::fromLocal8Bit(e.what())));
        } catch (...) {
            throw EngineError(QStringLiteral("%1: cannot write").arg(name_));
        }
    }
    throw EngineError(
        QStringLiteral("%1: cannot encode: %2").arg(name_, QString::fromLocal8Bit(d.state.message)));
}

} // namespace Function

#include "engine/codec/jpeg_codec.h"

#include "engine/base/bounded_file.h"
#include "engine/base/engine_error.h"
#include "engine/base/image_buffer.h"
#include "engine/base/memory_budget.h"
#include "engine/base/output_path.h"
#include "engine/codec/jpeg_errors.h"
#include "engine/codec/jpeg_row_writer.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>
// For the entropy decoder's hook, which the MCU count needs.
#include <jpegint.h>

#include <fcntl.h>
#include <unistd.h>

namespace Function {

using namespace jpeg_detail;

namespace {

// Counts the blocks groups (MCUs) a single-scan image has decoded, so that
// the end of its data can be placed: libjpeg keeps that count to itself.
struct McuWatch {
    boolean (*decode_mcu)(j_decompress_ptr, JBLOCKROW*) = nullptr;
    uint64_t decoded = 0;
    uint64_t total = 0;
};

boolean counting_decode_mcu(j_decompress_ptr cinfo, JBLOCKROW* blocks)
{
    auto* w = static_cast<McuWatch*>(cinfo->client_data);
    ++w->decoded;
    return w->decode_mcu(cinfo, blocks);
}

const McuWatch* watch_of(j_common_ptr common)
{
    if (!common->is_decompressor || !common->client_data)
        return nullptr;
    return static_cast<const McuWatch*>(common->client_data);
}

// A camera switched off while writing leaves a file without its end
// marker. The pixels are good when the data ends inside the last block
// group: every row but that group's corner came from real data. The
// decoder reads ahead, so the end is first seen during the last row of
// groups; it is placed exactly when a bit is first missing.
bool tolerable_end(j_common_ptr common, int code)
{
    const McuWatch* w = watch_of(common);
    if (!w)
        return false;
    const auto* c = reinterpret_cast<j_decompress_ptr>(common);
    if (code == JWRN_JPEG_EOF)
        return c->input_iMCU_row + 1 >= c->total_iMCU_rows;
    return reinterpret_cast<const ErrorManager*>(common->err)->saw_end && w->decoded == w->total;
}

// Warnings that mean the pixels are damaged fail the read; a camera's
// stray bytes before a marker do not, nor does a missing end marker after
// the last block group.
void on_read_message(j_common_ptr cinfo, int level)
{
    const int code = cinfo->err->msg_code;
    if (level >= 0 || !damages_pixels(code))
        return;
    if ((code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) && tolerable_end(cinfo, code)) {
        if (code == JWRN_JPEG_EOF)
            reinterpret_cast<ErrorManager*>(cinfo->err)->saw_end = true;
        return;
    }
    on_error(cinfo);
}

// XMP (the packet and its extended parts) and Photoshop's IPTC segments go
// into the output as they are. MPF does not: its offsets point into the
// source file.
bool is_carried(int marker, const JOCTET* data, unsigned len)
{
    const auto starts = [&](const char* sig, unsigned n) { return len >= n && std::memcmp(data, sig, n) == 0; };
    if (marker == JPEG_APP0 + 1)
        return starts("http://ns.adobe.com/xap/1.0/\0", 29) || starts("http://ns.adobe.com/xmp/extension/\0", 35);
    if (marker == JPEG_APP0 + 13)
        return starts("Photoshop 3.0\0", 14);
    return false;
}

// Beyond this, further segments are dropped rather than held in memory.
constexpr qint64 kMaxCarriedBytes = 16 * 1024 * 1024;

bool is_adobe_cmyk(const jpeg_decompress_struct& c)
{
    return c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
}

// CMYK from Adobe files is stored inverted; the result is plain RGB, as
// Format_RGB32 or as three bytes R, G, B.
void cmyk_row_to_rgb(const uchar* in, uchar* out, int width, bool inverted, bool rgb888)
{
    auto* px = reinterpret_cast<QRgb*>(out);
    for (int x = 0; x < width; ++x, in += 4) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        if (rgb888) {
            out[3 * x] = uchar(c * k / 255);
            out[3 * x + 1] = uchar(m * k / 255);
            out[3 * x + 2] = uchar(y * k / 255);
        } else {
            px[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
        }
    }
}

// The file as the decoder asks for it, a chunk at a time, read rather than
// mapped: a source cut short or rewritten under a render then gives a read
// that ends early or damaged data, never a signal that ends the process.
// Only the chunk in hand is held. At the end of the data it hands out a
// fake end marker with libjpeg's own end-of-file warning, as the memory
// source does.
struct FileSource {
    jpeg_source_mgr pub{};
    int fd = -1;
    std::vector<JOCTET> buffer;
    qint64 read = 0; // bytes taken from the file so far

    static constexpr size_t kChunk = size_t(256) << 10;

    static void init(j_decompress_ptr) {}
    static boolean fill(j_decompress_ptr cinfo)
    {
        auto* src = reinterpret_cast<FileSource*>(cinfo->src);
        ssize_t n = 0;
        do
            n = ::read(src->fd, src->buffer.data(), src->buffer.size());
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            WARNMS(cinfo, JWRN_JPEG_EOF);
            src->buffer[0] = JOCTET(0xFF);
            src->buffer[1] = JOCTET(JPEG_EOI);
            n = 2;
        } else {
            src->read += n;
        }
        src->pub.next_input_byte = src->buffer.data();
        src->pub.bytes_in_buffer = size_t(n);
        return TRUE;
    }
    static void skip(j_decompress_ptr cinfo, long count)
    {
        auto* src = reinterpret_cast<FileSource*>(cinfo->src);
        if (count <= 0)
            return;
        while (size_t(count) > src->pub.bytes_in_buffer) {
            count -= long(src->pub.bytes_in_buffer);
            fill(cinfo);
        }
        src->pub.next_input_byte += count;
        src->pub.bytes_in_buffer -= size_t(count);
    }
    static void term(j_decompress_ptr) {}

    void attach(j_decompress_ptr cinfo, int file)
    {
        fd = file;
        buffer.resize(kChunk);
        pub.init_source = init;
        pub.fill_input_buffer = fill;
        pub.skip_input_data = skip;
        pub.resync_to_restart = jpeg_resync_to_restart;
        pub.term_source = term;
        cinfo->src = &pub;
    }
};

} // namespace

struct JpegReader::Impl {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    std::unique_ptr<QFile> file; // when read from a path, through `source`
    FileSource source;
    QByteArray owned; // bytes given
    qint64 size = 0;
    bool created = false;
    bool started = false;
    bool decoded = false;
    int64_t budget = kDefaultMemoryBudget;
    McuWatch watch;
    // Rows decoded by start(), before anyone had to hold a full-size image.
    std::vector<uchar> first_rows;
    int first_count = 0;
    bool rgb888 = false;
    std::vector<uchar> cmyk_row;
    int first_given = 0;
    int given = 0; // rows handed out

    ~Impl()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

namespace {

// Each libjpeg call runs in its own small frame holding only trivial
// locals, so the long jump back skips no destructor.
bool guarded_header(jpeg_decompress_struct* c, ErrorManager* e)
{
    if (setjmp(e->jump))
        return false;
    jpeg_save_markers(c, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(c, JPEG_APP0 + 2, 0xFFFF);
    jpeg_save_markers(c, JPEG_APP0 + 13, 0xFFFF);
    jpeg_read_header(c, TRUE);
    return true;
}

bool guarded_icc(jpeg_decompress_struct* c, ErrorManager* e, JOCTET** icc, unsigned* len)
{
    if (setjmp(e->jump))
        return false;
    if (!jpeg_read_icc_profile(c, icc, len)) {
        *icc = nullptr;
        *len = 0;
    }
    return true;
}

bool guarded_calc(jpeg_decompress_struct* c, ErrorManager* e)
{
    if (setjmp(e->jump))
        return false;
    jpeg_calc_output_dimensions(c);
    return true;
}

bool guarded_start(jpeg_decompress_struct* c, ErrorManager* e)
{
    if (setjmp(e->jump))
        return false;
    jpeg_start_decompress(c);
    return true;
}

bool guarded_rows(jpeg_decompress_struct* c, ErrorManager* e, JSAMPARRAY rows, JDIMENSION n, JDIMENSION* got)
{
    if (setjmp(e->jump))
        return false;
    *got = jpeg_read_scanlines(c, rows, n);
    return true;
}

bool guarded_finish(jpeg_decompress_struct* c, ErrorManager* e)
{
    if (setjmp(e->jump))
        return false;
    jpeg_finish_decompress(c);
    return true;
}

} // namespace

namespace {

uint64_t block_count(const jpeg_decompress_struct& c)
{
    uint64_t blocks = 0;
    for (int i = 0; i < c.num_components; ++i)
        blocks += uint64_t(c.comp_info[i].width_in_blocks) * c.comp_info[i].height_in_blocks;
    return blocks;
}

// Huffman-coded data spends at least one bit on every block of every
// component (its DC code, in the first scan that holds it), so a frame
// header claiming more blocks than the data has bits is a lie, found before
// anything of the claimed size exists. Arithmetic coding can spend less than
// a bit on a flat block; there the memory budget and the decoder's own
// ceiling bound the cost instead.
void check_data_floor(const QString& path, const jpeg_decompress_struct& c, qint64 remaining)
{
    if (c.arith_code)
        return;
    const uint64_t bits = uint64_t(std::max<qint64>(remaining, 0)) * 8;
    if (block_count(c) > bits)
        throw EngineError(
            QStringLiteral("%1: the frame header claims %2 x %3 pixels, more than its %4 bytes of "
                           "image data can hold")
                .arg(path)
                .arg(c.image_width)
                .arg(c.image_height)
                .arg(qlonglong(remaining)));
}

} // namespace

JpegReader::JpegReader(const QString& path) : path_(path), d_(std::make_unique<Impl>())
{
    Impl& d = *d_;
    d.file = open_regular_file(path);
    d.size = d.file->size();
    if (d.size <= 0)
        throw EngineError(QStringLiteral("%1: not a JPEG file (empty)").arg(path));
    ::posix_fadvise(d.file->handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
    read_header();
}

JpegReader::JpegReader(const QByteArray& bytes, const QString& name) : path_(name), d_(std::make_unique<Impl>())
{
    Impl& d = *d_;
    if (bytes.isEmpty())
        throw EngineError(QStringLiteral("%1: not a JPEG file (empty)").arg(name));
    d.owned = bytes; // shared, not copied
    d.size = d.owned.size();
    read_header();
}

void JpegReader::read_header()
{
    Impl& d = *d_;
    d.cinfo.err = &d.err.pub;
    install(&d.err.pub, on_read_message);
    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    if (d.file)
        d.source.attach(&d.cinfo, d.file->handle());
    else
        jpeg_mem_src(&d.cinfo, reinterpret_cast<const uchar*>(d.owned.constData()),
                     static_cast<unsigned long>(d.size));
    if (!guarded_header(&d.cinfo, &d.err))
        throw EngineError(fail_text(path_, "not a readable JPEG", d.err.message));
    if (d.cinfo.image_width == 0 || d.cinfo.image_height == 0)
        throw EngineError(QStringLiteral("%1: not a readable JPEG: empty frame").arg(path_));
    // What the file holds past the header, as far as its size says.
    const qint64 remaining = d.file ? d.size - d.source.read + qint64(d.cinfo.src->bytes_in_buffer)
                                    : qint64(d.cinfo.src->bytes_in_buffer);
    check_data_floor(path_, d.cinfo, remaining);

    qint64 carried_bytes = 0;
    for (jpeg_saved_marker_ptr m = d.cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            if (exif_.isEmpty())
                exif_ = QByteArray(reinterpret_cast<const char*>(m->data) + 6, int(m->data_length) - 6);
        } else if (carried_bytes + m->data_length <= kMaxCarriedBytes && is_carried(m->marker, m->data, m->data_length)) {
            carried_ << JpegSegment{int(m->marker), QByteArray(reinterpret_cast<const char*>(m->data), int(m->data_length))};
            carried_bytes += m->data_length;
        }
    }
    JOCTET* icc = nullptr;
    unsigned icc_len = 0;
    // A damaged profile is dropped, not fatal: the pixels are still good.
    if (guarded_icc(&d.cinfo, &d.err, &icc, &icc_len) && icc) {
        icc_ = QByteArray(reinterpret_cast<const char*>(icc), int(icc_len));
        std::free(icc);
    }

    d.cinfo.out_color_space = is_adobe_cmyk(d.cinfo) ? JCS_CMYK : kNativeRgb32;
    if (!guarded_calc(&d.cinfo, &d.err))
        throw EngineError(fail_text(path_, "not a readable JPEG", d.err.message));
}

JpegReader::~JpegReader() = default;

QSize JpegReader::size() const
{
    return QSize(int(d_->cinfo.image_width), int(d_->cinfo.image_height));
}

QSize JpegReader::output_size() const
{
    return QSize(int(d_->cinfo.output_width), int(d_->cinfo.output_height));
}

QSize JpegReader::set_scale_for(QSize at_least)
{
    Impl& d = *d_;
    d.cinfo.scale_num = 1;
    for (unsigned denom : {8u, 4u, 2u, 1u}) {
        d.cinfo.scale_denom = denom;
        if (!guarded_calc(&d.cinfo, &d.err))
            throw EngineError(fail_text(path_, "not a readable JPEG", d.err.message));
        if (int(d.cinfo.output_width) >= at_least.width() && int(d.cinfo.output_height) >= at_least.height())
            break;
    }
    return output_size();
}

void JpegReader::set_memory_budget(int64_t bytes)
{
    d_->budget = bytes;
}

int64_t JpegReader::decoder_bytes() const
{
    const jpeg_decompress_struct& c = d_->cinfo;
    // A file of several scans is gathered whole as coefficients (64 of
    // 2 bytes per block) before the first row comes out; one scan streams.
    const bool multi_scan = c.progressive_mode || c.comps_in_scan < c.num_components;
    const int64_t coefficients = multi_scan ? int64_t(block_count(c)) * 128 : 0;
    return coefficients + int64_t(c.output_width) * 4 * 16 * 2;
}

void JpegReader::start()
{
    Impl& d = *d_;
    if (d.started)
        return;
    d.started = true;
    check_memory_budget(path_, decoder_bytes(), d.budget);
    // The decoder's own ceiling, for whatever the estimate does not see.
    d.cinfo.mem->max_memory_to_use = long(std::min<int64_t>(d.budget, LONG_MAX));
    if (!guarded_start(&d.cinfo, &d.err))
        throw EngineError(fail_text(path_, "cannot decode", d.err.message));
    jpeg_decompress_struct& c = d.cinfo;
    if (!c.progressive_mode && c.comps_in_scan == c.num_components && c.entropy && c.entropy->decode_mcu) {
        d.watch.decode_mcu = c.entropy->decode_mcu;
        d.watch.total = uint64_t(c.MCUs_per_row) * c.MCU_rows_in_scan;
        c.client_data = &d.watch;
        c.entropy->decode_mcu = counting_decode_mcu;
    }

    const int w = int(d.cinfo.output_width);
    JSAMPROW rows[16];
    const int n = std::min({std::max(1, d.cinfo.rec_outbuf_height), 16, int(d.cinfo.output_height)});
    d.first_rows.resize(size_t(w) * 4 * size_t(n));
    for (int i = 0; i < n; ++i)
        rows[i] = d.first_rows.data() + size_t(i) * size_t(w) * 4;
    JDIMENSION got = 0;
    if (!guarded_rows(&d.cinfo, &d.err, rows, JDIMENSION(n), &got))
        throw EngineError(fail_text(path_, "corrupt or truncated JPEG data", d.err.message));
    if (got == 0)
        throw EngineError(QStringLiteral("%1: corrupt or truncated JPEG data").arg(path_));
    d.first_count = int(got);
}

void JpegReader::start_rows(bool rgb888)
{
    Impl& d = *d_;
    if (d.decoded)
        throw EngineError(QStringLiteral("%1: decoded twice").arg(path_));
    d.decoded = true;
    d.rgb888 = rgb888;
    if (rgb888 && !d.started && d.cinfo.out_color_space != JCS_CMYK)
        d.cinfo.out_color_space = JCS_EXT_RGB;
    start();
    if (rgb888 && d.cinfo.out_color_space != JCS_CMYK && d.cinfo.out_color_space != JCS_EXT_RGB)
        throw EngineError(QStringLiteral("%1: already decoding as 32-bit rows").arg(path_));
    if (d.cinfo.out_color_space == JCS_CMYK)
        d.cmyk_row.resize(size_t(d.cinfo.output_width) * 4);
}

void JpegReader::read_rows(uchar* const* rows, int count)
{
    Impl& d = *d_;
    const int w = int(d.cinfo.output_width);
    const int h = int(d.cinfo.output_height);
    if (!d.decoded || count < 0 || d.given + count > h)
        throw EngineError(QStringLiteral("%1: rows read out of order").arg(path_));
    const bool cmyk = d.cinfo.out_color_space == JCS_CMYK;
    const bool inverted = cmyk && d.cinfo.saw_Adobe_marker;
    int done = 0;
    // Rows start() decoded ahead are handed out first.
    const size_t row_bytes = size_t(w) * (cmyk ? 4 : (d.rgb888 ? 3 : 4));
    while (done < count && d.first_given < d.first_count) {
        const uchar* row = d.first_rows.data() + size_t(d.first_given) * size_t(w) * 4;
        if (cmyk)
            cmyk_row_to_rgb(row, rows[done], w, inverted, d.rgb888);
        else
            std::memcpy(rows[done], row, row_bytes);
        ++d.first_given;
        ++done;
        if (d.first_given == d.first_count)
            std::vector<uchar>().swap(d.first_rows);
    }
    d.given += done;
    while (done < count) {
        JSAMPROW target[16];
        const int n = cmyk ? 1 : std::min(16, count - done);
        for (int i = 0; i < n; ++i)
            target[i] = cmyk ? d.cmyk_row.data() : rows[done + i];
        JDIMENSION got = 0;
        if (!guarded_rows(&d.cinfo, &d.err, target, JDIMENSION(n), &got))
            throw EngineError(fail_text(path_, "corrupt or truncated JPEG data", d.err.message));
        if (got == 0)
            throw EngineError(QStringLiteral("%1: corrupt or truncated JPEG data").arg(path_));
        if (cmyk)
            cmyk_row_to_rgb(d.cmyk_row.data(), rows[done], w, inverted, d.rgb888);
        done += int(got);
        d.given += int(got);
    }
}

int JpegReader::rows_read() const
{
    return d_->given;
}

void JpegReader::finish_rows()
{
    Impl& d = *d_;
    if (!guarded_finish(&d.cinfo, &d.err))
        throw EngineError(fail_text(path_, "corrupt or truncated JPEG data", d.err.message));
}

void JpegReader::decode_into(QImage& dst, QPoint at)
{
    if (dst.format() != QImage::Format_RGB32 && dst.format() != QImage::Format_RGB888)
        throw EngineError(QStringLiteral("%1: decode target is not 24- or 32-bit RGB").arg(path_));
    const bool rgb888 = dst.format() == QImage::Format_RGB888;
    const QSize s = output_size();
    if (at.x() < 0 || at.y() < 0 || at.x() + s.width() > dst.width() || at.y() + s.height() > dst.height())
        throw EngineError(QStringLiteral("%1: decode target too small").arg(path_));
    start_rows(rgb888);
    const size_t offset = size_t(at.x()) * (rgb888 ? 3 : 4);
    for (int y = 0; y < s.height();) {
        uchar* rows[16];
        const int n = std::min(16, s.height() - y);
        for (int i = 0; i < n; ++i)
            rows[i] = dst.scanLine(at.y() + y + i) + offset;
        read_rows(rows, n);
        y += n;
    }
    finish_rows();
}

QImage JpegReader::decode(QImage::Format format)
{
    Impl& d = *d_;
    if (format == QImage::Format_RGB888 && !d.started && d.cinfo.out_color_space != JCS_CMYK)
        d.cinfo.out_color_space = JCS_EXT_RGB;
    else if (format == QImage::Format_RGB888 && d.cinfo.out_color_space != JCS_CMYK
             && d.cinfo.out_color_space != JCS_EXT_RGB)
        format = QImage::Format_RGB32; // already decoding 32-bit rows
    start();
    const QSize s = output_size();
    check_memory_budget(path_, decoder_bytes() + int64_t(s.width()) * s.height() * (format == QImage::Format_RGB888 ? 3 : 4),
                        d_->budget);
    QImage img = allocate_image(s, format);
    if (img.isNull())
        throw EngineError(QStringLiteral("%1: not enough memory for %2 x %3 pixels")
                              .arg(path_).arg(s.width()).arg(s.height()));
    decode_into(img, QPoint(0, 0));
    return img;
}

// ---------------------------------------------------------------- writing

// One thread, the whole picture at hand: the row writer with every row
// ready, so there is one encoder setup for both paths.
void write_jpeg(const QImage& image, const QString& path, const JpegWriteOptions& options)
{
    if (image.format() != QImage::Format_RGB32)
        throw EngineError(QStringLiteral("%1: image to encode is not 32-bit RGB").arg(path));
    JpegRowWriter writer(path, image.size(), options);
    constexpr int kBand = 16;
    const uchar* rows[kBand];
    for (int y = 0; y < image.height(); y += kBand) {
        const int n = std::min(kBand, image.height() - y);
        for (int i = 0; i < n; ++i)
            rows[i] = image.constScanLine(y + i);
        writer.write_rows(rows, n);
    }
    writer.finish();
    writer.commit();
}

} // namespace Function

/*
 * Encodes rows into a PendingOutput, either through one libjpeg compressor on the caller's thread
 * or, for a tall picture with several threads, through a StripeEncoder whose callback writes to
 * the same output. The constructor checks the size and EXIF, opens the output and starts
 * compression; rows or bands follow; finish ends coding, patch_exif may then rewrite header bytes,
 * and commit or discard closes it. Each libjpeg call runs under setjmp, and a jump back becomes
 * fail().
 */
#include "engine/codec/jpeg_row_writer.h"

#include "engine/base/engine_error.h"
#include "engine/base/output_path.h"
#include "engine/codec/pending_output.h"
#include "engine/codec/jpeg_encoder_setup.h"
#include "engine/codec/jpeg_errors.h"
#include "engine/codec/jpeg_stripes.h"

#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace Function {

using namespace jpeg_detail;

namespace {

// Size of the buffer libjpeg fills before dest_empty hands it to the file.
constexpr size_t kOutChunk = 256 * 1024;

// Where the EXIF block's TIFF header lies in the file: behind the start of
// image (2 bytes), libjpeg's JFIF segment (always 18), the APP1 marker and
// length (4) and "Exif\0\0" (6). The APP1 segment is the first written.
constexpr qint64 kExifTiffAt = 2 + 18 + 4 + 6;

// pub comes first, so the pointer libjpeg keeps in c->dest casts back to the whole struct; failed
// tells fail() that the file broke, not the coder.
struct SaveDest {
    jpeg_destination_mgr pub;
    QSaveFile* file;
    std::vector<JOCTET> buffer;
    bool failed;
};

void dest_init(j_compress_ptr c)
{
    auto* d = reinterpret_cast<SaveDest*>(c->dest);
    d->pub.next_output_byte = d->buffer.data();
    d->pub.free_in_buffer = d->buffer.size();
}

// A failed write (a full disk) stops the encoder at once rather than
// compressing the rest of the picture for nothing.
boolean dest_empty(j_compress_ptr c)
{
    // libjpeg calls this only when the buffer is full, so its whole size is written.
    auto* d = reinterpret_cast<SaveDest*>(c->dest);
    if (d->file->write(reinterpret_cast<const char*>(d->buffer.data()), qint64(d->buffer.size()))
        != qint64(d->buffer.size())) {
        d->failed = true;
        ERREXIT(c, JERR_FILE_WRITE);
    }
    d->pub.next_output_byte = d->buffer.data();
    d->pub.free_in_buffer = d->buffer.size();
    return TRUE;
}

void dest_term(j_compress_ptr c)
{
    auto* d = reinterpret_cast<SaveDest*>(c->dest);
    // Only the part filled since the last flush is written; n is 0 when the data ended exactly on
    // a buffer boundary.
    const qint64 n = qint64(d->buffer.size() - d->pub.free_in_buffer);
    if (n > 0 && d->file->write(reinterpret_cast<const char*>(d->buffer.data()), n) != n) {
        d->failed = true;
        ERREXIT(c, JERR_FILE_WRITE);
    }
}

bool guarded_start(j_compress_ptr c, ErrorManager* e, QSize size, const JpegWriteOptions* o,
                   const QByteArray* app1)
{
    if (setjmp(e->jump))
        return false;
    set_coding(c, size, o->quality, jfif_density(o->dpi_x), jfif_density(o->dpi_y), 0);
    // The JFIF segment must be written, because kExifTiffAt counts its 18 bytes ahead of the EXIF
    // block.
    c->write_JFIF_header = TRUE;
    jpeg_start_compress(c, TRUE);
    write_header_segments(c, *app1, *o);
    return true;
}

bool guarded_rows(j_compress_ptr c, ErrorManager* e, JSAMPARRAY rows, JDIMENSION n)
{
    if (setjmp(e->jump))
        return false;
    jpeg_write_scanlines(c, rows, n);
    return true;
}

bool guarded_finish(j_compress_ptr c, ErrorManager* e)
{
    if (setjmp(e->jump))
        return false;
    jpeg_finish_compress(c);
    return true;
}

} // namespace

// created says whether cinfo must be destroyed; release() may run more than once (from fail,
// finish, discard and the destructor) and also frees the output buffer.
struct JpegRowWriter::Impl {
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    SaveDest dest{};
    PendingOutput out;
    std::unique_ptr<StripeEncoder> stripes;
    bool created = false;
    qint64 exif_size = 0;

    explicit Impl(const QString& path) : out(path) {}
    ~Impl() { release(); }
    void release()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
        created = false;
        dest.buffer = {};
    }
};

JpegRowWriter::JpegRowWriter(const QString& path, QSize size, const JpegWriteOptions& options, int threads)
    : path_(path), size_(size), d_(std::make_unique<Impl>(path))
{
    // 65500 is the largest side libjpeg accepts; an empty size is refused before any file is
    // opened.
    if (size.isEmpty() || size.width() > 65500 || size.height() > 65500)
        throw EngineError(QStringLiteral("%1: %2 x %3 pixels cannot be a JPEG file")
                              .arg(path).arg(size.width()).arg(size.height()));
    if (options.exif.size() > kMaxExifTiffBytes)
        throw EngineError(QStringLiteral("%1: EXIF block of %2 bytes does not fit one APP1 segment")
                              .arg(path).arg(options.exif.size()));
    // Six identifier bytes plus the TIFF block: a block of 65527 bytes makes 65533, the most one
    // segment's payload holds.
    QByteArray app1;
    if (!options.exif.isEmpty())
        app1 = QByteArray("Exif\0\0", 6) + options.exif;

    Impl& d = *d_;
    d.exif_size = options.exif.size();
    d.out.open();
    // Stripes pay off only when there is more than one, so a picture no taller than one stripe is
    // coded on this thread.
    if (threads > 1 && size.height() > StripeEncoder::stripe_rows(size.width())) {
        d.stripes = std::make_unique<StripeEncoder>(
            path, size, options, app1, threads,
            [this](const char* p, qint64 n) { d_->out.write(p, n); });
        return;
    }
    // Made even when creation fails half-way: jpeg_destroy_compress frees
    // what it holds.
    d.created = true;
    if (!guarded_create(&d.cinfo, &d.err))
        fail(d);
    d.dest.file = &d.out.file();
    d.dest.buffer.resize(kOutChunk);
    d.dest.pub.init_destination = dest_init;
    d.dest.pub.empty_output_buffer = dest_empty;
    d.dest.pub.term_destination = dest_term;
    d.cinfo.dest = &d.dest.pub;
    if (!guarded_start(&d.cinfo, &d.err, size, &options, &app1))
        fail(d);
}

JpegRowWriter::~JpegRowWriter() = default;

void JpegRowWriter::write_rows(const uchar* const* rows, int count)
{
    Impl& d = *d_;
    // Rows must follow in order, without passing the height, and a writer whose coder is gone
    // (after finish or a failure) takes no more.
    if ((!d.created && !d.stripes) || count < 0 || rows_ + count > size_.height())
        throw EngineError(QStringLiteral("%1: rows written out of order").arg(path_));
    if (count == 0)
        return;
    if (d.stripes) {
        d.stripes->write_rows(rows, count);
        rows_ += count;
        return;
    }
    if (!guarded_rows(&d.cinfo, &d.err, const_cast<JSAMPARRAY>(rows), JDIMENSION(count)))
        fail(d);
    rows_ += count;
}

int JpegRowWriter::band_rows() const
{
    return d_->stripes ? StripeEncoder::stripe_rows(size_.width()) : 0;
}

void JpegRowWriter::write_band(BandBuffer& pixels, int count, bool white)
{
    Impl& d = *d_;
    // Band rows are four bytes per pixel: 100 rows of 2000 pixels need at least 800000 bytes.
    const size_t stride = size_t(size_.width()) * 4;
    if (count < 0 || rows_ + count > size_.height() || pixels.size() < size_t(count) * stride)
        throw EngineError(QStringLiteral("%1: rows written out of order").arg(path_));
    // A band that is exactly the next stripe goes to the stripe encoder whole, which may swap its
    // buffer rather than copy it.
    if (d.stripes && d.stripes->takes_whole(pixels, count)) {
        d.stripes->write_stripe(pixels, count, white);
        rows_ += count;
        return;
    }
    // Not a whole stripe: row by row, as copies.
    write_band_as_rows(pixels, count, size_.width(), white);
}

void JpegRowWriter::finish()
{
    Impl& d = *d_;
    // Every row must have passed, so a short picture never becomes a finished file.
    if ((!d.created && !d.stripes) || rows_ != size_.height())
        throw EngineError(QStringLiteral("%1: the picture is incomplete").arg(path_));
    if (d.stripes) {
        d.stripes->finish();
        d.stripes.reset();
        d.out.set_finished();
        return;
    }
    if (!guarded_finish(&d.cinfo, &d.err))
        fail(d);
    d.release();
    d.out.set_finished();
}

void JpegRowWriter::patch_exif(qint64 at, const QByteArray& bytes)
{
    Impl& d = *d_;
    d.out.require_finished();
    // With a 1000-byte block, at = 990 allows at most 10 bytes.
    if (at < 0 || at > d.exif_size || bytes.size() > d.exif_size - at)
        throw EngineError(QStringLiteral("%1: a change outside the EXIF block").arg(path_));
    QSaveFile& file = d.out.file();
    const qint64 end = file.pos();
    // kExifTiffAt holds for both layouts, since the single coder and stripe 0 each write the JFIF
    // segment first and then APP1.
    if (!file.seek(kExifTiffAt + at) || file.write(bytes) != bytes.size() || !file.seek(end))
        throw_write_error(file, path_);
}

void JpegRowWriter::commit() { d_->out.commit(); }

QString JpegRowWriter::commit_as_new() { return d_->out.commit_as_new(); }

void JpegRowWriter::discard() noexcept
{
    Impl& d = *d_;
    // The coders stop before the file they write to goes.
    d.stripes.reset();
    d.release();
    d.out.discard();
}

void JpegRowWriter::fail(Impl& d)
{
    d.release();
    // A full disk makes the encoder's output fail first: its cause wins.
    if (d.dest.failed)
        throw_write_error(d.out.file(), path_);
    d.out.file().cancelWriting();
    throw EngineError(fail_text(path_, "cannot encode", d.err.message));
}

} // namespace Function

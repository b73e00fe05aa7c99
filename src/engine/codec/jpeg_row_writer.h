#pragma once

#include "engine/base/band_buffer.h"
#include "engine/codec/jpeg_codec.h"

#include <QSize>
#include <QString>

#include <memory>

namespace Function {

// Encodes a JPEG row by row, so the picture never has to exist whole. The
// data goes to a temporary file beside the target, which appears under its
// own name only at commit(); a writer destroyed before that removes the
// temporary file, so a failure anywhere leaves nothing behind. Same output
// as write_jpeg: baseline, 4:4:4, JFIF density, EXIF, ICC and carried
// segments.
// Every failure throws an EngineError naming the target.
class JpegRowWriter {
public:
    // With `threads` above 1 and more than one stripe of rows, the picture
    // is coded on that many threads (StripeEncoder).
    JpegRowWriter(const QString& path, QSize size, const JpegWriteOptions& options, int threads = 1);
    ~JpegRowWriter();
    JpegRowWriter(const JpegRowWriter&) = delete;
    JpegRowWriter& operator=(const JpegRowWriter&) = delete;

    const QString& path() const { return path_; }
    QSize size() const { return size_; }
    int rows_written() const { return rows_; }

    // The next `count` rows, each size().width() pixels of Format_RGB32.
    void write_rows(const uchar* const* rows, int count);
    // Rows per band that write_band() takes without a copy; 0 when it copies.
    int band_rows() const;
    // The next `count` rows, laid out one after another in `pixels`, which
    // may be taken in exchange for a buffer of the same size. With `white`
    // every pixel is white and `pixels` need not be filled.
    void write_band(BandBuffer& pixels, int count, bool white);
    // After the last row: completes the data under the temporary name and
    // frees the encoder. The target is still untouched.
    void finish();
    // After finish(), before the file is put in place: overwrites bytes of
    // the EXIF block written in the header, `at` counted from its TIFF
    // header, with values known only once every row has passed. The block
    // keeps its size.
    void patch_exif(qint64 at, const QByteArray& bytes);
    // Moves the finished file into place.
    void commit();
    // Puts the finished file in place under a name that did not exist: its
    // path, or the first free one numbered " (2)", " (3)"... (commit_as_new).
    // Returns the path taken.
    QString commit_as_new();

private:
    struct Impl;
    [[noreturn]] void fail(Impl& d);
    QString path_;
    QSize size_;
    int rows_ = 0;
    std::unique_ptr<Impl> d_;
};

} // namespace Function

#pragma once

#include "engine/base/band_buffer.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/codec/row_writer.h"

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
class JpegRowWriter final : public RowWriter {
public:
    // With `threads` above 1 and more than one stripe of rows, the picture
    // is coded on that many threads (StripeEncoder).
    JpegRowWriter(const QString& path, QSize size, const JpegWriteOptions& options, int threads = 1);
    ~JpegRowWriter() override;
    JpegRowWriter(const JpegRowWriter&) = delete;
    JpegRowWriter& operator=(const JpegRowWriter&) = delete;

    const QString& path() const override { return path_; }
    QSize size() const { return size_; }
    int rows_written() const { return rows_; }

    // As RowWriter has them. finish() also frees the encoder; the target is
    // still untouched then.
    void write_rows(const uchar* const* rows, int count) override;
    int band_rows() const override;
    void write_band(BandBuffer& pixels, int count, bool white) override;
    void finish() override;
    // After finish(), before the file is put in place: overwrites bytes of
    // the EXIF block written in the header, `at` counted from its TIFF
    // header, with values known only once every row has passed. The block
    // keeps its size.
    void patch_exif(qint64 at, const QByteArray& bytes) override;
    void commit() override;
    // commit_as_new of output_path.h, with the temporary file.
    QString commit_as_new() override;
    void discard() noexcept override;

private:
    struct Impl;
    [[noreturn]] void fail(Impl& d);
    QString path_;
    QSize size_;
    int rows_ = 0;
    std::unique_ptr<Impl> d_;
};

} // namespace Function

#pragma once

#include "engine/base/band_buffer.h"
#include "engine/base/engine_error.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <vector>

namespace Function {

// Where the rows of a framed photo go: rows in, top to bottom, then commit
// or discard. Nothing appears under the output's name before commit(); a
// writer discarded, or destroyed before its commit, leaves nothing behind.
// The stream and the batch know writers only by this; each output format
// implements it (JpegRowWriter, PngRowWriter; open_row_writer picks one).
// Every failure throws an EngineError naming the output.
class RowWriter {
public:
    virtual ~RowWriter() = default;

    virtual const QString& path() const = 0;
    // The next `count` rows, each as wide as the picture, in Format_RGB32.
    virtual void write_rows(const uchar* const* rows, int count) = 0;
    // Rows per band that write_band() takes without a copy; 0 when it copies.
    virtual int band_rows() const = 0;
    // The next `count` rows, laid out one after another in `pixels`, which
    // may be taken in exchange for a buffer of the same size. With `white`
    // every pixel is white and `pixels` need not be filled.
    virtual void write_band(BandBuffer& pixels, int count, bool white) = 0;
    // After the last row: the output complete, still under a temporary name.
    virtual void finish() = 0;
    // After finish(), before commit: overwrites bytes of the EXIF block the
    // output carries, `at` counted from its TIFF header, with values known
    // only once every row has passed (the EXIF thumbnail). Only formats
    // whose block stays patchable in the file (carries_thumbnail) do.
    virtual void patch_exif(qint64 at, const QByteArray& bytes)
    {
        (void)at;
        (void)bytes;
        throw EngineError(QStringLiteral("%1: this format keeps no EXIF thumbnail").arg(path()));
    }
    // Moves the finished output into place under its name.
    virtual void commit() = 0;
    // Puts the finished output in place under a name that did not exist:
    // its path, or the first free one numbered " (2)", " (3)"... Returns the
    // path taken.
    virtual QString commit_as_new() = 0;
    // Drops everything written so far; the writer takes no more rows.
    virtual void discard() noexcept = 0;

protected:
    // write_band() for a writer that takes rows one by one: `count` rows of
    // `width` pixels from `pixels`, whitened first when `white`.
    void write_band_as_rows(BandBuffer& pixels, int count, int width, bool white)
    {
        const size_t stride = size_t(width) * 4;
        if (white)
            std::fill_n(pixels.data(), size_t(count) * stride, uchar(0xFF));
        std::vector<const uchar*> rows(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            rows[size_t(i)] = pixels.data() + size_t(i) * stride;
        write_rows(rows.data(), count);
    }

    RowWriter() = default;
    RowWriter(const RowWriter&) = default;
    RowWriter& operator=(const RowWriter&) = default;
};

} // namespace Function

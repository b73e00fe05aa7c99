/*
 * Implements RowWriter for PNG by joining a PngEncoder to a PendingOutput: the encoder's sink
 * lambda writes its bytes straight into the pending file. The encoder lives in an optional, so
 * finish() and discard() can end it, after which write_rows and finish throw.
 */
#include "engine/codec/png_row_writer.h"

#include "engine/base/engine_error.h"
#include "engine/codec/pending_output.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace Function {

struct PngRowWriter::Impl {
    PendingOutput out;
    // Declared after out, so it is destroyed first and its sink never writes into a destroyed
    // output.
    std::optional<PngEncoder> png;

    explicit Impl(const QString& path) : out(path) {}
};

PngRowWriter::PngRowWriter(const QString& path, QSize size, const PngWriteOptions& options)
    : path_(path), size_(size), d_(std::make_unique<Impl>(path))
{
    // The output is opened before the encoder whose sink writes into it is built.
    d_->out.open();
    d_->png.emplace(
        size, options, [this](const char* data, qint64 n) { d_->out.write(data, n); }, path);
}

PngRowWriter::~PngRowWriter() = default;

void PngRowWriter::write_rows(const uchar* const* rows, int count)
{
    Impl& d = *d_;
    if (!d.png)
        throw EngineError(QStringLiteral("%1: rows written out of order").arg(path_));
    d.png->write_rows(rows, count);
}

void PngRowWriter::write_band(BandBuffer& pixels, int count, bool white)
{
    const size_t stride = size_t(size_.width()) * 4;
    // Refuses a negative count, or a buffer shorter than count rows of the picture's width, before
    // any row is passed on.
    if (count < 0 || pixels.size() < size_t(count) * stride)
        throw EngineError(QStringLiteral("%1: rows written out of order").arg(path_));
    write_band_as_rows(pixels, count, size_.width(), white);
}

void PngRowWriter::finish()
{
    Impl& d = *d_;
    if (!d.png)
        throw EngineError(QStringLiteral("%1: the picture is incomplete").arg(path_));
    d.png->finish();
    // Resetting the encoder makes any later write_rows or finish throw.
    d.png.reset();
    d.out.set_finished();
}

void PngRowWriter::commit() { d_->out.commit(); }

QString PngRowWriter::commit_as_new() { return d_->out.commit_as_new(); }

void PngRowWriter::discard() noexcept
{
    // The encoder goes first, so nothing more is written into the output being dropped.
    d_->png.reset();
    d_->out.discard();
}

} // namespace Function

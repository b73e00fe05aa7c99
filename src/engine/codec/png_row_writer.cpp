#include "engine/codec/png_row_writer.h"

#include "engine/base/engine_error.h"
#include "engine/base/output_path.h"

#include <QSaveFile>

#include <algorithm>
#include <optional>
#include <vector>

namespace Function {

struct PngRowWriter::Impl {
    QSaveFile file;
    std::optional<PngEncoder> png;
    bool finished = false;

    explicit Impl(const QString& path) : file(path) {}
};

PngRowWriter::PngRowWriter(const QString& path, QSize size, const PngWriteOptions& options)
    : path_(path), size_(size), d_(std::make_unique<Impl>(path))
{
    Impl& d = *d_;
    d.file.setDirectWriteFallback(false);
    if (!d.file.open(QIODevice::WriteOnly))
        throw EngineError(QStringLiteral("%1: cannot write: %2").arg(path, d.file.errorString()));
    d.png.emplace(
        size, options,
        [this](const char* data, qint64 n) {
            if (d_->file.write(data, n) != n)
                throw_write_error(d_->file, path_);
        },
        path);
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
    if (count < 0 || pixels.size() < size_t(count) * stride)
        throw EngineError(QStringLiteral("%1: rows written out of order").arg(path_));
    if (white)
        std::fill_n(pixels.data(), size_t(count) * stride, uchar(0xFF));
    std::vector<const uchar*> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        rows[size_t(i)] = pixels.data() + size_t(i) * stride;
    write_rows(rows.data(), count);
}

void PngRowWriter::finish()
{
    Impl& d = *d_;
    if (!d.png)
        throw EngineError(QStringLiteral("%1: the picture is incomplete").arg(path_));
    d.png->finish();
    d.png.reset();
    d.finished = true;
}

void PngRowWriter::commit()
{
    Impl& d = *d_;
    if (!d.finished)
        throw EngineError(QStringLiteral("%1: the picture is incomplete").arg(path_));
    d.finished = false;
    commit_or_throw(d.file, path_);
}

QString PngRowWriter::commit_as_new()
{
    Impl& d = *d_;
    if (!d.finished)
        throw EngineError(QStringLiteral("%1: the picture is incomplete").arg(path_));
    d.finished = false;
    return Function::commit_as_new(d.file, path_);
}

void PngRowWriter::discard() noexcept
{
    Impl& d = *d_;
    d.png.reset();
    d.finished = false;
    // A cancelled file's commit removes its temporary file at once.
    d.file.cancelWriting();
    if (d.file.isOpen())
        (void)d.file.commit();
}

} // namespace Function

#pragma once

#include "engine/codec/png_encoder.h"
#include "engine/codec/row_writer.h"

#include <QSize>
#include <QString>

#include <memory>

namespace Function {

// Writes a framed photo as a lossless PNG, row by row, with the source's
// EXIF block in its eXIf chunk. Like JpegRowWriter, the data goes to a
// temporary file beside the target, which appears under its own name only
// at commit(); a writer destroyed before that leaves nothing behind. Every
// failure throws an EngineError naming the target.
class PngRowWriter final : public RowWriter {
public:
    PngRowWriter(const QString& path, QSize size, const PngWriteOptions& options);
    ~PngRowWriter() override;
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    const QString& path() const override { return path_; }
    void write_rows(const uchar* const* rows, int count) override;
    int band_rows() const override { return 0; }
    void write_band(BandBuffer& pixels, int count, bool white) override;
    void finish() override;
    void commit() override;
    QString commit_as_new() override;
    void discard() noexcept override;

private:
    struct Impl;
    QString path_;
    QSize size_;
    std::unique_ptr<Impl> d_;
};

} // namespace Function

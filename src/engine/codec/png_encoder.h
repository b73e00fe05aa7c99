#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace Function {

struct PngWriteOptions {
    int compression = 1; // zlib's level, 0 to 9; 0 stores the data
    bool filter_rows = true; // libpng's adaptive row filters; false: none
    double dpi_x = 0; // written as a pHYs chunk when both are above 0
    double dpi_y = 0;
    QByteArray exif; // TIFF data; written as the eXIf chunk when not empty
    QByteArray icc; // written as the iCCP chunk when not empty and sound
};

// Where the encoder's bytes go, in order. It may throw: the exception is
// caught before it reaches libpng's C frames, and the encoder's call then
// rethrows it (an EngineError as it was, any other as an EngineError).
using PngSink = std::function<void(const char* data, qint64 size)>;

// Codes an opaque 8-bit RGB PNG row by row. Every failure throws an
// EngineError naming `name`; the encoder takes no more rows after one.
class PngEncoder {
public:
    PngEncoder(QSize size, const PngWriteOptions& options, PngSink sink, const QString& name);
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // The next `count` rows, each as wide as the picture, in Format_RGB32.
    void write_rows(const uchar* const* rows, int count);
    // After the last row: the end of the file handed to the sink.
    void finish();

private:
    struct Impl;
    [[noreturn]] void fail();
    QString name_;
    QSize size_;
    int rows_ = 0;
    std::unique_ptr<Impl> d_;
};

} // namespace Function

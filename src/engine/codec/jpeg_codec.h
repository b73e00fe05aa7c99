#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

namespace Function {

// One marker segment: APPn marker code and its payload.
struct JpegSegment {
    int marker = 0;
    QByteArray data;
};

// Reads one JPEG file with libjpeg-turbo. The header and the metadata
// segments are read at construction; pixels only on request, straight into
// a caller's 32-bit image (QImage::Format_RGB32), so a render needs no
// intermediate full-size buffer. Every failure, corrupt or truncated data
// included, throws an EngineError naming the file.
class JpegReader {
public:
    explicit JpegReader(const QString& path);
    // A JPEG already in memory; `name` stands for the file in messages.
    JpegReader(const QByteArray& bytes, const QString& name);
    ~JpegReader();
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // The file's path, or the name given with the bytes.
    const QString& path() const { return path_; }
    // Pixel size in the frame header, before any EXIF orientation.
    QSize size() const;
    // The TIFF data of the APP1 "Exif" segment (without the "Exif\0\0"
    // prefix), empty when there is none.
    const QByteArray& exif() const { return exif_; }
    // The embedded ICC profile, empty when there is none.
    const QByteArray& icc() const { return icc_; }
    // The XMP packet (with its extended parts) and IPTC segments, in file
    // order, to be carried into a new file unchanged.
    const QList<JpegSegment>& carried() const { return carried_; }

    // Chooses the smallest DCT scaling (1/1, 1/2, 1/4 or 1/8) whose output
    // still covers `at_least`; returns the decoded size it gives.
    QSize set_scale_for(QSize at_least);
    QSize output_size() const;

    // The ceiling on what decoding may allocate (kDefaultMemoryBudget
    // unless set); start() and decode() refuse a file that needs more.
    void set_memory_budget(int64_t bytes);
    // What the decoder itself will hold, before any output image: the
    // whole coefficient store for a file of several scans.
    int64_t decoder_bytes() const;
    // Starts decoding and delivers the first rows into a small buffer of
    // its own, so that nothing full-size need exist before the data has
    // proved to hold pixels. Called by decode_into() if not before; the
    // scale cannot change afterwards.
    void start();

    // Decodes the whole image into `dst` (Format_RGB32) with its top-left
    // corner at `at`; `dst` must hold output_size() there. Once only.
    void decode_into(QImage& dst, QPoint at);
    // Decodes into a new image, Format_RGB32 or Format_RGB888. Once only.
    QImage decode(QImage::Format format = QImage::Format_RGB32);

    // Row by row, instead of the whole image (once only): start_rows(), then
    // read_rows() in order until output_size().height() rows are read, then
    // finish_rows(), which checks the data to its end. Rows are Format_RGB32
    // or, with `rgb888`, three bytes R, G, B per pixel.
    void start_rows(bool rgb888 = false);
    void read_rows(uchar* const* rows, int count);
    void finish_rows();
    int rows_read() const;

private:
    void read_header();

    struct Impl;
    QString path_;
    QByteArray exif_;
    QByteArray icc_;
    QList<JpegSegment> carried_;
    std::unique_ptr<Impl> d_;
};

struct JpegWriteOptions {
    int quality = 75;
    double dpi_x = 300.0;
    double dpi_y = 300.0;
    QByteArray exif; // TIFF data; written as an APP1 "Exif" segment when not empty
    QByteArray icc;  // written as APP2 ICC_PROFILE segments when not empty
    QList<JpegSegment> segments; // written as they are, after the above
};

// The largest TIFF block one APP1 segment can carry.
constexpr int kMaxExifTiffBytes = 65533 - 6;

// Writes `image` (Format_RGB32) as a baseline JPEG with 4:4:4 sampling and a
// JFIF density in dots per inch. The file is written beside its target under
// a temporary name and renamed into place only when complete: on failure the
// target is left as it was.
void write_jpeg(const QImage& image, const QString& path, const JpegWriteOptions& options);

} // namespace Function

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QIODevice>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

namespace Function {

// True when `head` (the first bytes of a file, 512 are plenty) opens with
// an ISO base media "ftyp" box of a HEIF still-image or sequence brand.
// Phones name such files .heic, .heif or even .jpg, so the content decides.
bool looks_like_heif(QByteArrayView head);
// The same test on a file's first bytes; false when it cannot be read.
bool is_heif_file(const QString& path);

// Reads the primary image of a HEIF file (HEVC or AV1 coded) with libheif.
// The container and the metadata are read at construction, so the size is
// known before any pixel is decoded; libheif reads the coded data then too,
// which is why files over 512 MiB are refused. Pixels come on request,
// with the container's rotation, mirror and crop applied, so the decoded
// image is already upright and the EXIF orientation entry must not turn it
// again. Every failure, a damaged file or a primary image that is not a
// still photo included, throws an EngineError naming the file.
class HeifReader {
public:
    explicit HeifReader(const QString& path);
    // A HEIF file already in memory; `name` stands for the file in
    // messages. The bytes must outlive the reader.
    HeifReader(const QByteArray& bytes, const QString& name);
    // A HEIF file read from an open, seekable device, which must outlive
    // the reader.
    HeifReader(QIODevice& in, const QString& name);
    ~HeifReader();
    HeifReader(const HeifReader&) = delete;
    HeifReader& operator=(const HeifReader&) = delete;

    // The file's path, or the name given with the bytes.
    const QString& path() const { return path_; }
    // Pixel size of the decoded (upright) image.
    QSize size() const { return size_; }
    // The TIFF data of the primary image's Exif item (from the "II"/"MM"
    // header on), empty when there is none or it is unusable.
    const QByteArray& exif() const { return exif_; }
    // The primary image's XMP packet, read when asked; empty when it has
    // none, or one larger than `max_bytes` or unreadable.
    QByteArray xmp(qsizetype max_bytes) const;
    // The ICC profile of the primary image, empty when it has none.
    const QByteArray& icc() const { return icc_; }
    // Whether the container turns the pixels (a rotation or mirror box on
    // the primary image, or boxes that could not be read). Where it does
    // not, some phones leave the turn to the EXIF orientation.
    bool container_turns() const { return container_turns_; }

    // The ceiling on what decoding may allocate (kDefaultMemoryBudget
    // unless set); the decodes refuse a file that needs more.
    void set_memory_budget(int64_t bytes);
    // The threads the decode may use: a render's budget (0, the default:
    // every usable core). A grid's tiles are decoded side by side on them,
    // a photo coded whole on our decoder's threads (HevcThreadBudget).
    void set_threads(int threads);
    // What libheif holds while it decodes, before the pixels it hands out:
    // the coded data and the planes.
    int64_t decoder_bytes() const;

    // Decodes the whole image as Format_RGB888 pixels that stay in
    // libheif's own buffer (released with the last copy of the image), so
    // the decode needs no full-size buffer of ours. Once only.
    QImage decode_shared();
    // Decodes into a new Format_RGB32 image. Once only.
    QImage decode();

private:
    void read_container();

    struct Impl;
    QString path_;
    QSize size_;
    QByteArray exif_;
    QByteArray icc_;
    bool container_turns_ = true;
    std::unique_ptr<Impl> d_;
};

} // namespace Function

/*
 * Decodes a small JPEG, lays its pixels out by a turn and encodes it again, returning an empty
 * array on any failure instead of throwing.
 */
#include "engine/render/turned_thumbnail.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace Function {

namespace {

// EXIF thumbnails are 160 x 120 and the like; a header claiming more is
// not read.
constexpr int kMaxThumbnailSide = 1024;
constexpr int kThumbnailQuality = 90;

} // namespace

QByteArray turned_thumbnail(const QByteArray& jpeg, PixelTurn turn)
{
    // The copy exists because QBuffer takes a non-const QByteArray; it is opened read-only, so
    // nothing is changed.
    QByteArray bytes = jpeg;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in, "jpeg");
    const QSize size = reader.size();
    // The size comes from the header before any decode, so an oversized claim costs no pixel
    // memory.
    if (!size.isValid() || size.width() > kMaxThumbnailSide || size.height() > kMaxThumbnailSide)
        return {};
    const QImage raw = reader.read().convertToFormat(QImage::Format_RGB32);
    if (raw.isNull())
        return {};
    QImage turned(turn.apply(raw.size()), QImage::Format_RGB32);
    copy_turned(raw, turn, turned, QPoint(0, 0));
    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    QImageWriter writer(&sink, "jpeg");
    writer.setQuality(kThumbnailQuality);
    if (!writer.write(turned))
        return {};
    return out;
}

} // namespace Function

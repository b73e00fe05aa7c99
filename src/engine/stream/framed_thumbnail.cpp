/*
 * Reduces the canvas rows, as put passes them on, to a thumbnail that keeps the canvas's shape
 * within a 160-pixel square; write_into then codes it as a JPEG and patches it, or a zeroed link,
 * into the EXIF block at the slot's offsets.
 */
#include "engine/stream/framed_thumbnail.h"

#include "engine/codec/small_jpeg.h"
#include "engine/stream/thumbnail.h"

namespace Function {

namespace {

// As cameras code theirs; lowered while it does not fit.
constexpr int kQuality = 85;

} // namespace

FramedThumbnail::FramedThumbnail(QSize canvas, const ThumbnailSlot& slot)
    : rows_(canvas, thumbnail_size(canvas, QSize(kLongSide, kLongSide))), slot_(slot)
{
}

void FramedThumbnail::put(const uchar* const* rows, int count) { rows_.put(rows, count); }

void FramedThumbnail::write_into(RowWriter& writer) const
{
    const QByteArray jpeg = encode_small_jpeg_within(rows_.image(), kQuality, slot_.room);
    if (jpeg.isEmpty()) {
        writer.patch_exif(slot_.link_at, slot_.long_bytes(0));
        return;
    }
    writer.patch_exif(slot_.data_at, jpeg);
    writer.patch_exif(slot_.length_at, slot_.long_bytes(uint32_t(jpeg.size())));
}

} // namespace Function

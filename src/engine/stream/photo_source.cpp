/*
 * Holds exactly one reader, chosen from the path or from the first 512 bytes, and sends each call
 * to it. A HEIF reaches rows() and decode_reduced() as a whole image from decode_shared. A JPEG's
 * rows stream as they decode when the turn has no quarter turn, and the JPEG is held whole
 * otherwise.
 */
#include "engine/stream/photo_source.h"

#include "engine/stream/row_thumbnail.h"

#include <algorithm>
#include <vector>

namespace Function {

PhotoSource::PhotoSource(const QString& path)
{
    if (is_heif_file(path))
        heif_.emplace(path);
    else
        jpeg_.emplace(path);
}

PhotoSource::PhotoSource(const QByteArray& bytes, const QString& name) : bytes_(bytes)
{
    if (looks_like_heif(bytes_.left(512)))
        heif_.emplace(bytes_, name);
    else
        jpeg_.emplace(bytes_, name);
}

QImage PhotoSource::decode_reduced(QSize at_least)
{
    if (jpeg_) {
        jpeg_->set_scale_for(at_least);
        return jpeg_->decode();
    }
    const QSize full = heif_->size();
    // Halves from 1/8 while the rounded-up size falls short of at_least on either side: 4000 x
    // 3000 asked for 600 x 400 gives 500 x 375 at 8, which is too narrow, so it settles on 1000 x
    // 750 at 4.
    int factor = 8;
    while (factor > 1 &&
           ((full.width() + factor - 1) / factor < at_least.width() ||
            (full.height() + factor - 1) / factor < at_least.height()))
        factor /= 2;
    if (factor == 1)
        return heif_->decode();
    // Shrunk band by band from libheif's own buffer: nothing full-size of ours.
    const QSize reduced((full.width() + factor - 1) / factor, (full.height() + factor - 1) / factor);
    const std::unique_ptr<PhotoRows> rows = turned_rows(heif_->decode_shared(), PixelTurn{});
    return shrink_rows(*rows, full, reduced);
}

const QList<JpegSegment>& PhotoSource::carried() const
{
    static const QList<JpegSegment> none;
    return heif_ ? none : jpeg_->carried();
}

PixelTurn PhotoSource::upright_turn(int exif_orientation) const
{
    if (heif_ && heif_->container_turns())
        return PixelTurn{};
    return PixelTurn::from_orientation(exif_orientation);
}

std::unique_ptr<PhotoRows> PhotoSource::rows(PixelTurn turn)
{
    if (heif_)
        return turned_rows(heif_->decode_shared(), turn);
    return streams_by_rows(turn) ? streamed_rows(*jpeg_, turn) : turned_rows(*jpeg_, turn);
}

} // namespace Function

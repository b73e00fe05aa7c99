#include "engine/stream/photo_source.h"

namespace Function {

PhotoSource::PhotoSource(const QString& path)
{
    if (is_heif_file(path))
        heif_.emplace(path);
    else
        jpeg_.emplace(path);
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

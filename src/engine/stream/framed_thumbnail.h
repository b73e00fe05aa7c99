#pragma once

#include "engine/codec/jpeg_row_writer.h"
#include "engine/metadata/tiff_patch.h"
#include "engine/stream/row_thumbnail.h"

#include <QSize>

namespace Function {

// The EXIF thumbnail of a framed photo, reduced from its rows as they pass
// to the writer: 160 pixels on the long side, coded once the last row has
// passed and written into the room the EXIF block kept for it.
class FramedThumbnail : public RowSink {
public:
    static constexpr int kLongSide = 160;

    FramedThumbnail(QSize canvas, const ThumbnailSlot& slot);
    void put(const uchar* const* rows, int count) override;
    // After the writer's finish(): the thumbnail and its length go into the
    // block, at a quality that fits the room. One that does not fit even at
    // the lowest is left out: the block's link to its directory is cleared.
    void write_into(RowWriter& writer) const;

private:
    RowThumbnail rows_;
    ThumbnailSlot slot_;
};

} // namespace Function

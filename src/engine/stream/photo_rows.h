#pragma once

#include "engine/stream/pixel_turn.h"

#include <QImage>
#include <QSize>

#include <memory>

namespace Function {

class JpegReader;

// The rows of a photo as it lies on the canvas (upright, turned), handed out
// in order from the top, as Format_RGB32 pixels.
class PhotoRows {
public:
    virtual ~PhotoRows() = default;
    // Size after the turn.
    virtual QSize size() const = 0;
    // Writes the next `count` rows, size().width() pixels each.
    virtual void read(uchar* const* rows, int count) = 0;
    // After the last row: checks the rest of the source.
    virtual void finish() {}
    // Bytes this source holds beside the reader (a whole decoded photo).
    virtual qint64 held_bytes() const { return 0; }
};

// Whether `turn` can be streamed from a top-down decode (no quarter turns;
// a mirror is applied row by row).
bool streams_by_rows(PixelTurn turn);

// Streams a JPEG as it decodes; only for turns that stream_by_rows allows.
std::unique_ptr<PhotoRows> streamed_rows(JpegReader& reader, PixelTurn turn);

// Decodes a JPEG whole at the first read (three bytes a pixel, the one
// full-size buffer), then hands out rows with the turn applied.
std::unique_ptr<PhotoRows> turned_rows(JpegReader& reader, PixelTurn turn);

// Rows of an image already decoded whole (Format_RGB32 or Format_RGB888),
// with the turn applied.
std::unique_ptr<PhotoRows> turned_rows(QImage whole, PixelTurn turn);

} // namespace Function

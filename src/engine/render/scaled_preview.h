#pragma once

#include "engine/record/photo_record.h"
#include "engine/settings/data_root.h"
#include "engine/settings/frame_look.h"
#include "engine/stream/pixel_turn.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace Function {

// A photo decoded once at a reduced scale, for the previews of the page:
// each is composed at its shown size from these pixels instead of the
// full-size photo.
struct ReducedPhoto {
    QImage pixels; // Format_RGB32, as stored (before any turn)
    QSize full; // the stored size at full scale
    PixelTurn upright; // what stands it upright, as a render turns it

    // Whether these are all the pixels the file has.
    bool whole() const { return pixels.size() == full; }
};

// Decodes the photo at the smallest scale (1/8 to 1/1) whose pixels cover
// its page thumbnail at `pixel_ratio` and `at_least` (an upright size).
// Throws EngineError when the file cannot be read or the decode would not
// fit the memory budget of settings.json.
ReducedPhoto decode_reduced(const DataRoot& data, const QString& file_path, qreal pixel_ratio,
                            QSize at_least = {});
// The same for a photo already in memory; `name` stands for it in messages.
ReducedPhoto decode_reduced(const DataRoot& data, const QByteArray& bytes, const QString& name,
                            qreal pixel_ratio, QSize at_least = {});

// The photo as a render laid out with `rotatecount` lays it: upright, then
// turned clockwise by that many quarters.
struct LaidPhoto {
    QImage pixels; // Format_RGB32, reduced
    QSize full; // its size at full scale
};
LaidPhoto lay_reduced(const ReducedPhoto& photo, int rotatecount);

// The page thumbnail of the upright photo: thumbnail_pixels() at `pixel_ratio`.
QImage reduced_thumbnail(const ReducedPhoto& photo, qreal pixel_ratio);

struct ScaledFrame {
    QImage picture; // Format_RGB32, thumbnail_pixels(canvas, pixel_ratio)
    QSize canvas; // the full-size frame's size
    QSize photo_rect; // the photo's size in `picture`
};

// The framed photo at the size the page shows it (thumbnail_pixels of the
// full-size canvas at `pixel_ratio`), as image_borde would frame it with
// the same values: the same layout and marks, computed at full size, then
// painted at that scale, the photo drawn from `photo`'s reduced pixels.
// `file_path` names the photo in messages. Throws EngineError for every
// value the full-size render refuses before it reads a pixel, but for the
// memory budget and the output's path, which only the render knows.
// The look's rotation is the one `photo` was laid out for.
ScaledFrame render_scaled(const DataRoot& data, const QString& file_path, const PhotoRecord& record,
                          const FrameLook& look, const LaidPhoto& photo, qreal pixel_ratio);

} // namespace Function

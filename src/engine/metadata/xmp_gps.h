#pragma once

#include "engine/codec/jpeg_codec.h"

#include <QList>

namespace Function {

// The carried segments with the GPS properties (exif:GPS...) taken out of
// the XMP packet, so that leaving GPS out of the EXIF block does not leave
// the position in the XMP. A packet without them is kept as it is; one that
// cannot be read or rewritten is left out rather than kept whole.
QList<JpegSegment> without_xmp_gps(const QList<JpegSegment>& segments);

} // namespace Function

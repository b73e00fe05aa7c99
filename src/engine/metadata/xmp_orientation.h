#pragma once

#include "engine/codec/jpeg_codec.h"

#include <QList>

namespace Function {

// The carried segments with the XMP packet's tiff:Orientation set to 1, for
// pixels written upright, so that the packet does not contradict the EXIF
// block. Only the value's digits change; the rest of the packet, and the
// extended parts, stay byte for byte.
QList<JpegSegment> with_xmp_upright(const QList<JpegSegment>& segments);

} // namespace Function

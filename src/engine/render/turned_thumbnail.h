#pragma once

#include "engine/stream/pixel_turn.h"

#include <QByteArray>

namespace Function {

// The EXIF block's JPEG thumbnail laid out by `turn`, as the photo's pixels
// were, so that it stands as the output does. Empty when it cannot be
// decoded (or claims more pixels than a thumbnail has) or encoded again.
QByteArray turned_thumbnail(const QByteArray& jpeg, PixelTurn turn);

} // namespace Function

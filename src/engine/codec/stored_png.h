#pragma once

#include <QByteArray>
#include <QImage>

namespace Function {

// `image` as an opaque 8-bit RGB PNG whose data is stored, not compressed,
// and not filtered: for a scratch file read back at once, where libpng's
// adaptive row filters (which Qt's writer leaves on) cost more than the
// picture took to make. Throws an EngineError if libpng fails.
QByteArray stored_png(const QImage& image);

} // namespace Function

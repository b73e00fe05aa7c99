#pragma once

#include <QImage>
#include <QString>

namespace Function {

// Opens a logo image. PNG files are read through libpng's simplified
// interface, which reports a damaged file in its result instead of printing
// to the console; other formats through Qt. Returns a null image on failure,
// with the cause in `error`.
QImage read_logo_image(const QString& path, QString* error);

} // namespace Function

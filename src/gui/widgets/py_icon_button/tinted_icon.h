#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace py_kit {

// The image at `path` at its natural size, every pixel recoloured to `tint`
// with its alpha kept (SourceIn). An unreadable path gives a null pixmap.
QPixmap tinted_pixmap(const QString& path, const QColor& tint);

// Integer half the way a child of `inner` size is inset in `outer`, dropping
// the half pixel, as every kit button centres its icon.
inline int centre_offset(int outer, int inner) { return (outer - inner) / 2; }

} // namespace py_kit

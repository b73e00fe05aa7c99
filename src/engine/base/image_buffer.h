#pragma once

#include <QImage>
#include <QSize>

namespace Function {

// A new, uninitialised image for full-size photo work. Large buffers are
// asked of the kernel in huge pages: first touches of a 100 MB canvas in
// 4 KB pages cost more than decoding the photo into it. A null image when
// the memory cannot be had.
QImage allocate_image(QSize size, QImage::Format format = QImage::Format_RGB32);

} // namespace Function

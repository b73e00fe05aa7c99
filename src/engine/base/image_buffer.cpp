/*
 * Allocates an image whose pixel rows are uninitialised. A buffer of two huge pages or more is
 * aligned and advised for huge pages, and the QImage frees it through release.
 */
#include "engine/base/image_buffer.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace Function {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

void release(void* data)
{
    std::free(data);
}

} // namespace

QImage allocate_image(QSize size, QImage::Format format)
{
    if (size.isEmpty())
        return QImage();
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Each line is padded to a multiple of 4 bytes: a width of 3 at 24 bits gives (72+31)/32*4 =
    // 12.
    const uint64_t bpl = (uint64_t(size.width()) * uint64_t(depth) + 31) / 32 * 4;
    const uint64_t bytes = bpl * uint64_t(size.height());
    // Rejects a line length past int range and an overflowing product, returning a null image.
    if (bpl > uint64_t(INT32_MAX) || bytes / bpl != uint64_t(size.height()))
        return QImage();
    if (bytes < 2 * kHugePage)
        return QImage(size, format);
    const size_t rounded = size_t((bytes + kHugePage - 1) / kHugePage * kHugePage);
    void* data = std::aligned_alloc(kHugePage, rounded);
    if (!data)
        return QImage();
    // Only advice: without huge pages the buffer works the same, slower.
    madvise(data, rounded, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(data), size.width(), size.height(), qsizetype(bpl), format, release, data);
}

} // namespace Function

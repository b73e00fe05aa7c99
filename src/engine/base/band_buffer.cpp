#include "engine/base/band_buffer.h"

#include <cstdlib>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace Function {

namespace {

// Smaller buffers take ordinary pages: rounding them up to a huge page
// would waste more than it saves.
constexpr size_t kHugeFrom = size_t(1) << 20;

uchar* allocate(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    void* p = nullptr;
    if (bytes >= kHugeFrom) {
        const size_t whole = (bytes + BandBuffer::kHugePage - 1) / BandBuffer::kHugePage * BandBuffer::kHugePage;
        if (posix_memalign(&p, BandBuffer::kHugePage, whole) != 0)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        // Only advice: without huge pages the buffer works the same.
        madvise(p, whole, MADV_HUGEPAGE);
#endif
    } else if (!(p = std::malloc(bytes))) {
        throw std::bad_alloc();
    }
    return static_cast<uchar*>(p);
}

} // namespace

BandBuffer::BandBuffer(size_t bytes) : data_(allocate(bytes)), size_(bytes) {}

BandBuffer::~BandBuffer()
{
    std::free(data_);
}

void BandBuffer::resize(size_t bytes)
{
    if (bytes == size_)
        return;
    BandBuffer fresh(bytes);
    swap(fresh);
}

void BandBuffer::swap(BandBuffer& other) noexcept
{
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
}

} // namespace Function

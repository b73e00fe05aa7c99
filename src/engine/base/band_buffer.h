#pragma once

#include <QtGlobal>

#include <cstddef>

namespace Function {

// A buffer for a band of canvas rows. A large one is laid on huge-page
// boundaries and the kernel is asked to back it with huge pages: where a
// page fault is dear (a virtual machine backs each 4 KiB page on first
// touch), a band then costs one fault instead of hundreds. The bytes start
// undefined.
class BandBuffer {
public:
    static constexpr size_t kHugePage = size_t(2) << 20;

    BandBuffer() = default;
    explicit BandBuffer(size_t bytes);
    ~BandBuffer();
    BandBuffer(BandBuffer&& other) noexcept { swap(other); }
    BandBuffer& operator=(BandBuffer&& other) noexcept
    {
        swap(other);
        return *this;
    }
    BandBuffer(const BandBuffer&) = delete;
    BandBuffer& operator=(const BandBuffer&) = delete;

    uchar* data() { return data_; }
    const uchar* data() const { return data_; }
    size_t size() const { return size_; }
    // Holds exactly `bytes` afterwards; the contents are not kept.
    void resize(size_t bytes);
    void swap(BandBuffer& other) noexcept;

private:
    uchar* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace Function

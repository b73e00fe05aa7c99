/*
 * Shrinks streamed rows by averaging a sparse grid of samples. Only the middle row and column of
 * each step are read, and the samples are summed in packed 16-bit lanes. These are folded into
 * per-column totals before a lane can overflow. Each thumbnail row is averaged into image_ when
 * the rows move on to the next one or the picture ends. shrink_rows drives it from a PhotoRows
 * source a band at a time.
 */
#include "engine/stream/row_thumbnail.h"

#include "engine/stream/photo_rows.h"

#include <algorithm>

namespace Function {

QImage shrink_rows(PhotoRows& rows, QSize picture, QSize target)
{
    RowThumbnail shrink(picture, target);
    // Sixteen rows of picture width are the only full-width buffer; the last pass reads whatever
    // rows remain.
    constexpr int kBand = 16;
    std::vector<uchar> band(size_t(picture.width()) * 4 * kBand);
    uchar* lines[kBand];
    for (int i = 0; i < kBand; ++i)
        lines[i] = band.data() + size_t(i) * size_t(picture.width()) * 4;
    for (int y = 0; y < picture.height(); y += kBand) {
        const int n = std::min(kBand, picture.height() - y);
        rows.read(lines, n);
        shrink.put(lines, n);
    }
    return shrink.image();
}

RowThumbnail::RowThumbnail(QSize picture, QSize target) : picture_(picture), target_(target)
{
    image_ = QImage(target, QImage::Format_RGB32);
    image_.fill(Qt::white);
    if (picture.isEmpty() || target.isEmpty())
        return;
    const int box = std::min(picture.width() / std::max(target.width(), 1),
                             picture.height() / std::max(target.height(), 1));
    // About three samples a side per box: a 4000 x 3000 picture shrunk to 160 x 120 has boxes of
    // 25, so the step is 8 and columns 4, 12, 20 and on are sampled.
    step_ = std::max(1, box / 3);
    cell_end_.assign(size_t(target.width()), 0);
    for (int x = step_ / 2; x < picture.width(); x += step_) {
        sample_x_.push_back(x);
        // Each sample moves its thumbnail column's end to the sample count so far; columns are
        // reached in rising order.
        cell_end_[size_t(int64_t(x) * target.width() / picture.width())] = int(sample_x_.size());
    }
    // A column without a sample of its own ends where the one before it does.
    for (size_t c = 1; c < cell_end_.size(); ++c)
        cell_end_[c] = std::max(cell_end_[c], cell_end_[c - 1]);
    sums_.assign(sample_x_.size(), 0);
    cells_.assign(size_t(target.width()) * 3, 0);
}

namespace {

// The three colours of a Format_RGB32 pixel, each in a 16-bit lane: 256
// rows add up without one lane spilling into the next.
inline uint64_t lanes(QRgb p)
{
    // Blue lands in bits 0-7, green in 16-23 and red in 32-39; 256 rows of 255 make 65280, still
    // inside a lane, hence the fold after 256 rows.
    return uint64_t(p & 0xFF) | uint64_t(p & 0xFF00) << 8 | uint64_t(p & 0xFF0000) << 16;
}

} // namespace

void RowThumbnail::put(const uchar* const* rows, int count)
{
    for (int i = 0; i < count; ++i, ++y_) {
        if (y_ >= picture_.height() || target_.isEmpty())
            continue;
        // Only the middle row of each step is sampled.
        if (y_ % step_ != step_ / 2)
            continue;
        const int cy = int(int64_t(y_) * target_.height() / picture_.height());
        if (cy != cell_y_) {
            // Entering a new thumbnail row writes out the one before.
            flush();
            cell_y_ = cy;
        }
        ++rows_in_cell_;
        const auto* px = reinterpret_cast<const QRgb*>(rows[i]);
        for (size_t k = 0; k < sample_x_.size(); ++k)
            sums_[k] += lanes(px[sample_x_[k]]);
        if (++rows_in_sums_ == 256)
            fold();
    }
    if (y_ >= picture_.height())
        flush();
}

// Adds the lanes into each thumbnail column's sums and empties them.
void RowThumbnail::fold()
{
    int from = 0;
    for (size_t x = 0; x < cell_end_.size(); ++x) {
        const int to = cell_end_[x];
        uint64_t* cell = &cells_[x * 3];
        for (int k = from; k < to; ++k) {
            const uint64_t s = sums_[size_t(k)];
            cell[0] += s & 0xFFFF;
            cell[1] += s >> 16 & 0xFFFF;
            cell[2] += s >> 32 & 0xFFFF;
        }
        from = to;
    }
    std::fill(sums_.begin(), sums_.end(), 0);
    rows_in_sums_ = 0;
}

void RowThumbnail::flush()
{
    if (cell_y_ < 0)
        return;
    fold();
    auto* out = reinterpret_cast<QRgb*>(image_.scanLine(cell_y_));
    int from = 0;
    for (int x = 0; x < target_.width(); ++x) {
        const int to = cell_end_[size_t(x)];
        const uint64_t n = uint64_t(to - from) * uint64_t(rows_in_cell_);
        const uint64_t* cell = &cells_[size_t(x) * 3];
        // A column with no samples keeps the white fill; otherwise the mean is rounded to nearest.
        if (n > 0)
            out[x] = qRgb(int((cell[2] + n / 2) / n), int((cell[1] + n / 2) / n), int((cell[0] + n / 2) / n));
        from = to;
    }
    std::fill(cells_.begin(), cells_.end(), 0);
    rows_in_cell_ = 0;
    cell_y_ = -1;
}

} // namespace Function

/*
 * Shrinks a picture from its rows as they stream past, and rows must arrive once each, top to
 * bottom. The constructor fixes a sampling step and, for each thumbnail column, which picture
 * columns it samples. put() adds the sampled rows into per-column sums, and flush() writes their
 * means into one thumbnail row whenever the rows reach the next cell row or the picture ends.
 */
#include "engine/row_thumbnail.h"

#include <algorithm>

namespace Function {

RowThumbnail::RowThumbnail(QSize picture, QSize target) : picture_(picture), target_(target)
{
    image_ = QImage(target, QImage::Format_RGB32);
    image_.fill(Qt::white);
    if (picture.isEmpty() || target.isEmpty())
        return;
    // For example, 4000x3000 into 400x300 gives box = 10 and step = 3, so the sampled columns are
    // 1, 4, 7, 10 and so on. Column 0 then holds 3 samples and column 1 holds 4.
    const int box = std::min(picture.width() / std::max(target.width(), 1),
                             picture.height() / std::max(target.height(), 1));
    step_ = std::max(1, box / 3);
    first_x_.assign(size_t(target.width()), 0);
    samples_.assign(size_t(target.width()), 0);
    for (int x = step_ / 2; x < picture.width(); x += step_) {
        const auto cell = size_t(int64_t(x) * target.width() / picture.width());
        if (samples_[cell]++ == 0)
            first_x_[cell] = x;
    }
    sums_.assign(size_t(target.width()) * 3, 0);
}

void RowThumbnail::put(const uchar* const* rows, int count)
{
    for (int i = 0; i < count; ++i, ++y_) {
        if (y_ >= picture_.height() || target_.isEmpty())
            continue;
        // Rows are taken at the same step_/2 offset as the columns, so the samples form an even
        // grid.
        if (y_ % step_ != step_ / 2)
            continue;
        const int cy = int(int64_t(y_) * target_.height() / picture_.height());
        if (cy != cell_y_) {
            flush();
            cell_y_ = cy;
        }
        ++rows_in_cell_;
        const auto* px = reinterpret_cast<const QRgb*>(rows[i]);
        for (size_t c = 0; c < samples_.size(); ++c) {
            uint32_t r = 0, g = 0, b = 0;
            const QRgb* p = px + first_x_[c];
            for (int k = 0; k < samples_[c]; ++k, p += step_) {
                r += uint32_t(qRed(*p));
                g += uint32_t(qGreen(*p));
                b += uint32_t(qBlue(*p));
            }
            uint32_t* s = &sums_[c * 3];
            s[0] += r;
            s[1] += g;
            s[2] += b;
        }
    }
    // Once the last row is in, the final cell row is written. Pixels never reached stay white from
    // the constructor.
    if (y_ >= picture_.height())
        flush();
}

void RowThumbnail::flush()
{
    if (cell_y_ < 0)
        return;
    auto* out = reinterpret_cast<QRgb*>(image_.scanLine(cell_y_));
    for (int x = 0; x < target_.width(); ++x) {
        // n is the column's samples times the rows summed. Adding n/2 before the division rounds
        // the mean, and n = 0 leaves the pixel white.
        const uint32_t n = uint32_t(samples_[size_t(x)]) * uint32_t(rows_in_cell_);
        if (n == 0)
            continue;
        const uint32_t* s = &sums_[size_t(x) * 3];
        out[x] = qRgb(int((s[0] + n / 2) / n), int((s[1] + n / 2) / n), int((s[2] + n / 2) / n));
    }
    std::fill(sums_.begin(), sums_.end(), 0);
    rows_in_cell_ = 0;
    cell_y_ = -1;
}

} // namespace Function

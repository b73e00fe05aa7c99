/*
 * Area-averages streamed rows down to a smaller size. Each picture row is first reduced across
 * with weights computed per output column, then added into the running output row by the share of
 * it that falls there. Finished output rows gather in a band, which goes to the observer and then
 * the sink when it is full or the last output row is done.
 */
#include "engine/stream/row_downscale.h"

#include "engine/base/engine_error.h"

#include <QColor>

#include <algorithm>

namespace Function {

namespace {

// Output rows a band holds when the sink takes any batch.
constexpr int kDefaultBand = 32;

inline uchar to_byte(float v) { return uchar(std::clamp(int(v + 0.5f), 0, 255)); }

} // namespace

int64_t RowDownscale::held_bytes(QSize picture, QSize target, int band_rows)
{
    const int64_t band = band_rows > 0 ? band_rows : kDefaultBand;
    // The last term bounds taps_: its weights number fewer than picture width plus target width,
    // since neighbouring output columns share at most one picture column.
    return int64_t(target.width()) * (2 * 3 * 4 + 8 + band * 4 + 8) +
        int64_t(picture.width() + target.width()) * 4;
}

RowDownscale::RowDownscale(QSize picture, QSize target, RowSink& out, RowSink* observer)
    : picture_(picture), target_(target), out_(out), observer_(observer)
{
    // Only shrinking is supported, on both sides, and neither size may be empty; anything else
    // throws before any table is built.
    if (picture.isEmpty() || target.isEmpty() || target.width() > picture.width() ||
        target.height() > picture.height())
        throw EngineError(
            QStringLiteral("a picture of %1 x %2 pixels cannot be scaled down to %3 x %4")
                .arg(picture.width())
                .arg(picture.height())
                .arg(target.width())
                .arg(target.height()));
    // Counted in units of 1/(target width) of a picture pixel, every
    // boundary is whole: picture column i spans [i*tw, (i+1)*tw), output
    // column x spans [x*W, (x+1)*W).
    const int64_t W = picture.width(), tw = target.width();
    first_.resize(size_t(tw));
    taps_begin_.resize(size_t(tw) + 1);
    for (int64_t x = 0; x < tw; ++x) {
        // Example, 5 picture columns to 2: output column 0 spans [0, 5) and takes picture columns
        // 0, 1, 2 at 2/5, 2/5, 1/5; column 1 spans [5, 10) and takes 2, 3, 4 at 1/5, 2/5, 2/5.
        // Each column's weights add up to one.
        const int64_t lo = x * W, hi = (x + 1) * W;
        const int64_t i0 = lo / tw, i1 = (hi - 1) / tw;
        first_[size_t(x)] = int(i0);
        taps_begin_[size_t(x)] = int(taps_.size());
        for (int64_t i = i0; i <= i1; ++i) {
            const int64_t cover = std::min((i + 1) * tw, hi) - std::max(i * tw, lo);
            taps_.push_back(float(double(cover) / double(W)));
        }
    }
    // A closing entry, so column x's weights always run from taps_begin_[x] to taps_begin_[x + 1].
    taps_begin_[size_t(tw)] = int(taps_.size());
    reduced_.assign(size_t(tw) * 3, 0.f);
    sums_.assign(size_t(tw) * 3, 0.f);
    band_rows_ = out.band_rows() > 0 ? out.band_rows() : kDefaultBand;
    band_.resize(size_t(band_rows_) * size_t(tw) * 4);
    band_lines_.resize(size_t(band_rows_));
}

void RowDownscale::reduce_row(const uchar* row)
{
    const auto* px = reinterpret_cast<const QRgb*>(row);
    const int tw = target_.width();
    for (int x = 0; x < tw; ++x) {
        const QRgb* p = px + first_[size_t(x)];
        float b = 0, g = 0, r = 0;
        for (int k = taps_begin_[size_t(x)], end = taps_begin_[size_t(x) + 1]; k < end; ++k, ++p) {
            const float w = taps_[size_t(k)];
            b += w * float(qBlue(*p));
            g += w * float(qGreen(*p));
            r += w * float(qRed(*p));
        }
        float* o = reduced_.data() + size_t(x) * 3;
        o[0] = b;
        o[1] = g;
        o[2] = r;
    }
}

void RowDownscale::add_row(float weight)
{
    for (size_t i = 0; i < sums_.size(); ++i)
        sums_[i] += weight * reduced_[i];
}

void RowDownscale::emit_row()
{
    const int tw = target_.width();
    auto* o = reinterpret_cast<QRgb*>(band_.data() + size_t(in_band_) * size_t(tw) * 4);
    bool white = true;
    for (int x = 0; x < tw; ++x) {
        const float* s = sums_.data() + size_t(x) * 3;
        o[x] = qRgb(to_byte(s[2]), to_byte(s[1]), to_byte(s[0]));
        white = white && (o[x] & 0xFFFFFF) == 0xFFFFFF;
    }
    std::fill(sums_.begin(), sums_.end(), 0.f);
    // One non-white pixel in any row clears the flag for the whole band until hand_on resets it.
    band_white_ = band_white_ && white;
    ++in_band_;
    ++out_y_;
    // The last output row sends on a band that may be shorter than band_rows_.
    if (in_band_ == band_rows_ || out_y_ == target_.height())
        hand_on();
}

void RowDownscale::hand_on()
{
    const size_t stride = size_t(target_.width()) * 4;
    for (int i = 0; i < in_band_; ++i)
        band_lines_[size_t(i)] = band_.data() + size_t(i) * stride;
    if (observer_)
        observer_->put(band_lines_.data(), in_band_);
    // The band may come back as another buffer of the same size.
    if (out_.band_rows() > 0)
        out_.put_band(band_, band_lines_.data(), in_band_, band_white_);
    else
        out_.put(band_lines_.data(), in_band_);
    in_band_ = 0;
    band_white_ = true;
}

void RowDownscale::put(const uchar* const* rows, int count)
{
    // In units of 1/(target height) of a picture row, as across.
    const int64_t H = picture_.height(), th = target_.height();
    for (int i = 0; i < count && y_ < picture_.height(); ++i, ++y_) {
        // A batch repeats one row for a run of blank ones: reduced once.
        if (i == 0 || rows[i] != rows[i - 1])
            reduce_row(rows[i]);
        // Example, 5 picture rows to 2: rows 0 and 1 each add 2/5 to output row 0. Row 2 spans [4,
        // 6) against the boundary at 5, so 1/5 goes to row 0, which is emitted, and 1/5 starts row
        // 1.
        const int64_t lo = y_ * th, hi = (y_ + 1) * th;
        const int64_t end = int64_t(out_y_ + 1) * H;
        if (hi <= end) {
            add_row(float(double(th) / double(H)));
            if (hi == end)
                emit_row();
            continue;
        }
        // The row straddles two output rows: its share goes to each.
        add_row(float(double(end - lo) / double(H)));
        emit_row();
        add_row(float(double(hi - end) / double(H)));
    }
}

} // namespace Function

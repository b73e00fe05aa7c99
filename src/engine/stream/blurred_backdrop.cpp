/*
 * Blurs and enlarges a small copy of a photo into a backdrop that is produced one canvas row at a
 * time. blur_small runs three box passes, each over every row and then every column, with widths
 * from box_widths. BlurredBackdrop converts its input to RGB32 and tones it once, then precomputes
 * one bilinear tap per canvas column and per canvas row. row() blends two source rows vertically
 * into the mutable blend_ line, then samples that line per column, so two calls must not overlap.
 */
#include "engine/stream/blurred_backdrop.h"

#include <algorithm>
#include <cmath>

namespace Function {

namespace {

// The widths of three boxes whose sequence approaches a Gaussian of
// `sigma` (W. Jarosz's construction from the boxes' variances).
void box_widths(double sigma, int widths[3])
{
    // The box width whose variance matches sigma across three passes. For sigma 2, ideal is about
    // 4.12, so lower is 3 and upper is 5; m is 1.5 and rounds to 2, which gives widths {3, 3, 5}.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    // Widths are kept odd so that each box centres on a pixel.
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const double m = (12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) /
        (-4.0 * lower - 4);
    const int smaller = int(std::lround(m));
    for (int i = 0; i < 3; ++i)
        widths[i] = i < smaller ? lower : upper;
}

// One box pass over `count` pixels of 3 channels, `stride` apart in `in`,
// into `out`, one after another; the edges extended.
void box_line(const uint32_t* in, uint32_t* out, int count, size_t stride, int radius)
{
    // Clamping the index repeats the end pixels, which extends the edges.
    auto at = [&](int i) { return in[size_t(std::clamp(i, 0, count - 1)) * stride]; };
    if (radius <= 0) {
        for (int i = 0; i < count; ++i)
            out[i] = at(i);
        return;
    }
    const int width = 2 * radius + 1;
    // Per-channel sums over the window centred on pixel 0, with pixels left of the edge counted as
    // copies of the first pixel.
    int sum[3] = {0, 0, 0};
    for (int i = -radius; i <= radius; ++i) {
        const uint32_t p = at(i);
        sum[0] += int((p >> 16) & 0xff);
        sum[1] += int((p >> 8) & 0xff);
        sum[2] += int(p & 0xff);
    }
    // Adding half the width before dividing rounds to the nearest value; alpha is forced to
    // opaque.
    const int half = width / 2;
    for (int i = 0; i < count; ++i) {
        out[i] = 0xff000000u | uint32_t((sum[0] + half) / width) << 16 |
            uint32_t((sum[1] + half) / width) << 8 | uint32_t((sum[2] + half) / width);
        // Slides the window by adding the pixel that enters it and dropping the one that leaves.
        const uint32_t add = at(i + radius + 1);
        const uint32_t drop = at(i - radius);
        sum[0] += int((add >> 16) & 0xff) - int((drop >> 16) & 0xff);
        sum[1] += int((add >> 8) & 0xff) - int((drop >> 8) & 0xff);
        sum[2] += int(add & 0xff) - int(drop & 0xff);
    }
}

uint32_t toned(uint32_t p, double tone)
{
    // Moves each channel towards black or white by |tone| in 1/256. For example, tone 0.5 takes a
    // channel of 100 to 178.
    const int target = tone < 0 ? 0 : 255;
    const int share = int(std::lround(std::clamp(std::abs(tone), 0.0, 1.0) * 256));
    uint32_t out = 0xff000000u;
    for (int shift : {16, 8, 0}) {
        const int c = int((p >> shift) & 0xff);
        out |= uint32_t(c + ((target - c) * share + 128) / 256) << shift;
    }
    return out;
}

// Where each of `count` canvas pixels samples a source of `source` pixels
// enlarged by `scale` about the centres of both.
std::vector<BlurredBackdrop::Tap> taps(int count, int source, double scale)
{
    std::vector<BlurredBackdrop::Tap> out(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        // The source coordinate of the canvas pixel's centre, measured from both centres. With
        // count 4, source 2 and scale 2, pixel 1 gets u = 0.25, which is tap {0, 64}.
        const double u = std::clamp((i + 0.5 - count / 2.0) / scale + source / 2.0 - 0.5, 0.0,
                                    double(source - 1));
        // Capping at source-2 keeps at+1 in range, so the last pixel is reached with a weight of
        // 256.
        int at = std::min(int(u), std::max(source - 2, 0));
        const double frac = std::clamp(u - at, 0.0, 1.0);
        out[size_t(i)] = {at, uint32_t(std::lround(frac * 256))};
    }
    return out;
}

} // namespace

QImage blur_small(const QImage& image, double sigma)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    if (out.isNull() || sigma <= 0)
        return out;
    int widths[3];
    box_widths(sigma, widths);
    const int w = out.width();
    const int h = out.height();
    // One scratch line, sized for the longer side, serves both rows and columns.
    std::vector<uint32_t> line(size_t(std::max(w, h)));
    for (int pass = 0; pass < 3; ++pass) {
        const int radius = (widths[pass] - 1) / 2;
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
            box_line(row, line.data(), w, 1, radius);
            std::copy_n(line.data(), w, row);
        }
        auto* first = reinterpret_cast<uint32_t*>(out.bits());
        // The column stride in pixels comes from bytesPerLine, which may include padding.
        const size_t stride = size_t(out.bytesPerLine()) / 4;
        for (int x = 0; x < w; ++x) {
            box_line(first + x, line.data(), h, stride, radius);
            for (int y = 0; y < h; ++y)
                first[size_t(x) + size_t(y) * stride] = line[size_t(y)];
        }
    }
    return out;
}

BlurredBackdrop::BlurredBackdrop(const QImage& blurred, QSize canvas, double tone)
    : small_(blurred.convertToFormat(QImage::Format_RGB32)), canvas_(canvas)
{
    // A null input becomes one white pixel, so the taps and rows always have a pixel to read.
    if (small_.isNull()) {
        small_ = QImage(1, 1, QImage::Format_RGB32);
        small_.fill(Qt::white);
    }
    if (tone != 0)
        for (int y = 0; y < small_.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(small_.scanLine(y));
            for (int x = 0; x < small_.width(); ++x)
                row[x] = toned(row[x], tone);
        }
    // The larger of the two ratios makes the copy cover the whole canvas; the overflow is cut off
    // equally on both sides.
    const double scale = std::max(double(canvas.width()) / small_.width(),
                                  double(canvas.height()) / small_.height());
    columns_ = taps(canvas.width(), small_.width(), scale);
    rows_ = taps(canvas.height(), small_.height(), scale);
    blend_.resize(size_t(small_.width()));
}

void BlurredBackdrop::row(int y, uint32_t* out) const
{
    const Tap t = rows_[size_t(std::clamp(y, 0, canvas_.height() - 1))];
    const auto* a = reinterpret_cast<const uint32_t*>(small_.constScanLine(t.at));
    const auto* b = reinterpret_cast<const uint32_t*>(
        small_.constScanLine(std::min(t.at + 1, small_.height() - 1)));
    // Red and blue share one multiply, green the other: two lanes at once.
    auto mix = [](uint32_t p, uint32_t q, uint32_t wq) {
        const uint32_t wp = 256 - wq;
        // Each lane's weighted sum is at most 255·256, so it never carries into the other channel.
        const uint32_t rb = ((p & 0xff00ff) * wp + (q & 0xff00ff) * wq + 0x800080) >> 8 & 0xff00ff;
        const uint32_t g = ((p & 0xff00) * wp + (q & 0xff00) * wq + 0x8000) >> 8 & 0xff00;
        return 0xff000000u | rb | g;
    };
    const int w = small_.width();
    // Blending vertically once per source pixel makes each row cost one source width plus one
    // canvas width.
    for (int x = 0; x < w; ++x)
        blend_[size_t(x)] = mix(a[x], b[x], t.weight);
    const uint32_t* line = blend_.data();
    for (int x = 0; x < canvas_.width(); ++x) {
        const Tap c = columns_[size_t(x)];
        out[x] = mix(line[c.at], line[std::min(c.at + 1, w - 1)], c.weight);
    }
}

} // namespace Function

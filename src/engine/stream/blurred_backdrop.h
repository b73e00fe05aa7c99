#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

namespace Function {

// A Gaussian blur of `sigma` pixels, approximated by three box passes along
// each axis, so that its cost per pixel does not grow with the radius. The
// edges are extended, which keeps the colour near them the photo's own.
// `image` is converted to Format_RGB32.
QImage blur_small(const QImage& image, double sigma);

// The canvas behind a photo drawn from a small, blurred copy of it: the copy
// enlarged to cover the canvas, centred, and sampled row by row as the
// canvas streams, so the canvas is never held whole. `tone` in [-1, 1]
// darkens (towards black) or lightens (towards white) it by that share.
// One thread at a time: row() blends into a scratch line of its own.
class BlurredBackdrop {
public:
    BlurredBackdrop(const QImage& blurred, QSize canvas, double tone = 0);

    QSize canvas() const { return canvas_; }
    // Canvas row `y` (0xffRRGGBB pixels, canvas().width() of them).
    void row(int y, uint32_t* out) const;

    struct Tap {
        int at; // the first of the two source pixels
        uint32_t weight; // of the second, in 1/256
    };

private:
    QImage small_;
    QSize canvas_;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    mutable std::vector<uint32_t> blend_; // one source row, blended vertically
};

} // namespace Function

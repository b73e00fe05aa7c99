#include "engine/layout/border_layout.h"

#include "engine/base/engine_error.h"
#include "engine/layout/floor_division.h"

#include <algorithm>

namespace Function {

namespace {

// Canvas: a side margin of kSideFactor * W in all, and a bottom strip of
// (style's factor) * (bottom_blank + 1) / 100 * H.
constexpr double kSideFactor = 0.03;
// The photo's top-left corner, both from W. The top margin pushes the strip
// down, so its centre line lies half that margin below H * (1 + kh / 2).
constexpr double kPhotoLeft = 0.015, kPhotoTop = 0.024;
constexpr double kCentreDrop = 0.012;
// Logo scale grows with the pixel count: kLogoScale at kLogoScalePixels,
// times the style's own.
constexpr double kLogoScale = 0.58, kLogoScalePixels = 21000000;
// Font sizes in hundredths of a pixel per pixel of width, scaled by
// fontsize percent, over kFontWidth: user font, time line, lens line.
constexpr double kFontWidth = 6000;
constexpr double kUserFont = 120, kTimeFont = 100, kLensFont = 80;

// (k * W / 6000 * fontsize) // 100, the integer part.
int font_pixels(double k, int w, int fontsize)
{
    // Clamped: a wild font size must reach the renderer's checks, not wrap.
    return int(std::clamp(floor_div(k * w / kFontWidth * fontsize, 100.0), -1e9, 1e9));
}

// The logo's box and the centre of the room right of it, from s.
void place_logo(BorderLayout& l)
{
    l.logo_scaled = QSize(int(trunc_int(double(l.lw) * l.s)), int(trunc_int(double(l.lh) * l.s)));
    l.logo_at = QPoint(int(trunc_int(l.xl)), int(trunc_int(l.yc - double(l.lh) * l.s / 2)));
    l.xc = l.xl + double(l.lw) * l.s + (l.cw - l.xl - double(l.lw) * l.s) / 2;
}

} // namespace

BorderLayout compute_layout(const LayoutParams& p, QSize logo)
{
    const double W = p.width;
    const double H = p.height;
    const StyleGeometry& g = p.geometry;
    const bool landscape = p.width >= p.height;
    BorderLayout l;

    l.kw = kSideFactor;
    l.kh = (landscape ? g.strip_landscape : g.strip_portrait) * (p.bottom_blank + 1) / 100;
    l.cw = W * (1 + l.kw);
    l.ch = H * (1 + l.kh);
    l.canvas = QSize(int(trunc_int(l.cw)), int(trunc_int(l.ch)));
    l.photo_at = QPoint(int(trunc_int(W * kPhotoLeft)), int(trunc_int(W * kPhotoTop)));
    l.yc = H * (1 + l.kh / 2) + W * kCentreDrop;

    // W * H is an exact integer product before it meets the reals.
    const double area = double(int64_t(p.width) * int64_t(p.height));
    l.s = kLogoScale * area / kLogoScalePixels;
    l.s = l.s * g.logo_scale;

    l.lw = floor_div(int64_t(logo.width()) * p.logo_size, int64_t(100));
    l.lh = floor_div(int64_t(logo.height()) * p.logo_size, int64_t(100));

    l.xl = l.cw * g.logo_left * p.horizontal_blank / 100;
    place_logo(l);

    l.f = font_pixels(kUserFont, p.width, p.fontsize);
    l.f2 = font_pixels(kTimeFont, p.width, p.fontsize);
    l.f3 = font_pixels(kLensFont, p.width, p.fontsize);
    l.left_x = int(trunc_int(l.cw * g.left_block * p.horizontal_blank / 100));
    return l;
}

void fit_logo_width(BorderLayout& l, int margin)
{
    const double room = l.cw - margin - l.xl;
    if (l.lw <= 0 || double(l.lw) * l.s <= room)
        return;
    l.s = std::max(0.0, room / double(l.lw));
    place_logo(l);
}

} // namespace Function

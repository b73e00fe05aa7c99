/*
 * Maps the two border style names to styles, and computes a frame's canvas, photo, logo and text
 * geometry from the photo's size and the layout's percentages. Every length follows the photo's
 * width W and height H. Positions are truncated; the logo's base size and the font sizes are
 * floored.
 */
#include "engine/border_layout.h"

#include "engine/engine_error.h"
#include "engine/py_math.h"

namespace Function {

BorderStyle parse_style(const QString& style)
{
    if (style == QStringLiteral("默认"))
        return BorderStyle::Default;
    if (style == QStringLiteral("Mi徕卡"))
        return BorderStyle::Split;
    throw EngineError(QStringLiteral("unknown border style \"%1\"").arg(style));
}

namespace {

// (k * W / 6000 * fontsize) // 100, the integer part.
int font_pixels(double k, int w, int fontsize)
{
    return int(floor_div(k * w / 6000 * fontsize, 100.0));
}

} // namespace

BorderLayout compute_layout(const LayoutParams& p, QSize logo)
{
    const double W = p.width;
    const double H = p.height;
    const bool split = p.style == BorderStyle::Split;
    const bool landscape = p.width >= p.height;
    BorderLayout l;

    l.kw = 0.03;
    // kh is the fraction of H added to the canvas height: a landscape photo in the default style
    // with bottom_blank 99 gives 0.2 * 100 / 100 = 0.2, so 4000 rows become 4800.
    if (split)
        l.kh = (landscape ? 0.16 : 0.14) * (p.bottom_blank + 1) / 100;
    else
        l.kh = (landscape ? 0.2 : 0.16) * (p.bottom_blank + 1) / 100;
    // The canvas is 3% wider than the photo: W 6000 gives 6180.
    l.cw = W * (1 + l.kw);
    l.ch = H * (1 + l.kh);
    l.canvas = QSize(int(trunc_int(l.cw)), int(trunc_int(l.ch)));
    l.photo_at = QPoint(int(trunc_int(W * 0.015)), int(trunc_int(W * 0.024)));
    l.yc = H * (1 + l.kh / 2) + W * 0.012;

    // W * H is an exact integer product before it meets the reals.
    const double area = double(int64_t(p.width) * int64_t(p.height));
    // The logo scales with the photo's area: 6000 by 3500 (21,000,000 pixels) gives s = 0.58.
    l.s = 0.58 * area / 21000000;
    if (split)
        l.s = l.s * 0.6;

    // The logo's pixel size times logo_size percent, floored to whole pixels before s applies.
    l.lw = floor_div(int64_t(logo.width()) * p.logo_size, int64_t(100));
    l.lh = floor_div(int64_t(logo.height()) * p.logo_size, int64_t(100));
    l.logo_scaled = QSize(int(trunc_int(double(l.lw) * l.s)), int(trunc_int(double(l.lh) * l.s)));

    const double a = split ? 0.55 : 0.09;
    l.xl = l.cw * a * p.horizontal_blank / 100;
    l.logo_at = QPoint(int(trunc_int(l.xl)), int(trunc_int(l.yc - double(l.lh) * l.s / 2)));
    // Midway between the scaled logo's right edge and the canvas's right edge.
    l.xc = l.xl + double(l.lw) * l.s + (l.cw - l.xl - double(l.lw) * l.s) / 2;

    // With W 6000 and fontsize 100: 120 * 6000 / 6000 * 100 = 12000, floored over 100, gives 120
    // pixels.
    l.f = font_pixels(120, p.width, p.fontsize);
    l.f2 = font_pixels(100, p.width, p.fontsize);
    l.f3 = font_pixels(80, p.width, p.fontsize);
    l.left_x = int(trunc_int(l.cw * 0.06 * p.horizontal_blank / 100));
    return l;
}

} // namespace Function

#pragma once

#include "engine/settings/render_defaults.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

namespace Function {

// A style's own constants of the layout rules (its entry of frame_styles()).
struct StyleGeometry {
    // The strip's height per photo height at bottom_blank 99, for a
    // landscape (or square) photo and for a portrait one.
    double strip_landscape = 0, strip_portrait = 0;
    double logo_scale = 1; // times the scale the pixel count gives
    double logo_left = 0; // the logo's left edge per canvas width at horizontal_blank 100
    double left_block = 0; // the left block's x (left_x) per canvas width, likewise
};

// The first style's, which LayoutParams start with (frame_style.cpp).
StyleGeometry default_style_geometry();

struct LayoutParams {
    int width = 0;  // W: photo width after rotation
    int height = 0; // H
    int bottom_blank = render_default::bottom_blank;
    int horizontal_blank = render_default::horizontal_blank;
    int logo_size = render_default::logo_size;
    int fontsize = render_default::fontsize;
    StyleGeometry geometry = default_style_geometry();
};

// Every quantity of a render that does not depend on the text measure.
// Reals are doubles evaluated left to right as the layout rules are written.
struct BorderLayout {
    double kw = 0, kh = 0;
    double cw = 0, ch = 0;    // canvas size as reals
    QSize canvas;             // trunc(cw) x trunc(ch)
    QPoint photo_at;          // photo's top-left corner on the canvas
    double yc = 0;            // vertical centre of the strip
    double s = 0;             // logo scale
    int64_t lw = 0, lh = 0;   // logo size after logo_size percent
    double xl = 0;            // logo's left edge
    QSize logo_scaled;        // trunc(lw*s) x trunc(lh*s)
    QPoint logo_at;
    double xc = 0;            // centre of the region right of the logo
    int f = 0;                // pixel size of the user's font
    int f2 = 0, f3 = 0;       // fixed font sizes (split layout)
    int left_x = 0; // left block x (for styles with lines there)
    // A template's: the canvas's colour, the logo painted in one colour
    // (invalid: as drawn), and the room its marks are laid out in.
    QRgb background = 0xFFFFFFFF;
    QColor logo_colour;
    QRect strip_room;

    double logo_top() const { return yc - double(lh) * s / 2; }
    double logo_bottom() const { return yc + double(lh) * s / 2; }
};

// `logo` is the chosen logo's pixel size.
BorderLayout compute_layout(const LayoutParams& p, QSize logo);

// The logo's scale grows with the pixel count and the canvas with the
// width, so on tall photos the rules run the logo past the canvas's right
// edge. There it is shrunk, keeping its aspect, to end `margin` pixels
// short of the edge; elsewhere nothing changes.
void fit_logo_width(BorderLayout& l, int margin);

} // namespace Function

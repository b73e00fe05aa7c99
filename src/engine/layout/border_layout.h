#pragma once

#include "engine/settings/render_defaults.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>

namespace Function {

enum class BorderStyle { Default, Split };

// "默认" or "Mi徕卡"; anything else throws EngineError.
BorderStyle parse_style(const QString& style);

struct LayoutParams {
    int width = 0;  // W: photo width after rotation
    int height = 0; // H
    int bottom_blank = render_default::bottom_blank;
    int horizontal_blank = render_default::horizontal_blank;
    int logo_size = render_default::logo_size;
    int fontsize = render_default::fontsize;
    BorderStyle style = BorderStyle::Default;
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
    int left_x = 0;           // left block x (split layout)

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

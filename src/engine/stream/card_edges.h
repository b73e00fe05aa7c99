#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

namespace Function {

// The photo as a card: corners rounded and a soft shadow under it.
struct CardLook {
    double corner_radius = 0; // pixels
    QPoint shadow_offset; // pixels, right and down
    double shadow_radius = 0; // pixels the shadow fades over (about 2 sigma)
    double shadow_opacity = 0; // 0: none, 1: black where it is full
};

// Finishes canvas rows around a photo laid into them: the backdrop, shaded by
// the shadow, outside the photo's rounded box; the photo within it, blended
// with the shaded backdrop where a corner's edge crosses a pixel. Tables per
// column and row are made once, so a row costs a pass over the pixels the
// shadow or a corner reaches.
class CardEdges {
public:
    CardEdges(QSize canvas, QRect photo, const CardLook& look);

    // `row` holds canvas row `y` with the photo's pixels in the photo's
    // columns (anything elsewhere); `backdrop` the backdrop's row. On return
    // `row` is finished.
    void finish_row(int y, uint32_t* row, const uint32_t* backdrop) const;

    // The share, in 1/255, of pixel (x, y) the rounded photo covers.
    int coverage(int x, int y) const;
    // The shadow's darkening at (x, y), in 1/255, before the photo covers it.
    int shadow(int x, int y) const;

private:
    QSize canvas_;
    QRect photo_;
    int radius_ = 0;
    double exact_radius_ = 0;
    double opacity_ = 0;
    std::vector<uint16_t> shadow_x_; // per column, the shadow's share in 1/65535
    std::vector<uint16_t> shadow_y_; // per row
};

} // namespace Function

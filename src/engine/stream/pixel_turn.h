#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

namespace Function {

// A way of laying pixels out again: an optional left-right mirror, then a
// number of clockwise quarter turns. Covers all eight EXIF orientations.
struct PixelTurn {
    bool mirror = false;
    int turns = 0; // 0..3, clockwise

    // The turn that shows a photo stored with EXIF `orientation` upright.
    static PixelTurn from_orientation(int orientation);
    // This turn followed by `quarter_turns` clockwise quarter turns.
    PixelTurn then_rotate(int quarter_turns) const;

    bool is_identity() const { return !mirror && turns == 0; }
    QSize apply(QSize s) const { return turns % 2 ? s.transposed() : s; }
};

// Copies `src` (Format_RGB32) laid out by `turn` into `dst` (Format_RGB32)
// with its top-left corner at `at`.
void copy_turned(const QImage& src, PixelTurn turn, QImage& dst, QPoint at);

} // namespace Function

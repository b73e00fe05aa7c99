#include "engine/stream/pixel_turn.h"

#include <algorithm>
#include <cstdint>

namespace Function {

PixelTurn PixelTurn::from_orientation(int orientation)
{
    switch (orientation) {
    case 2: return {true, 0};
    case 3: return {false, 2};
    case 4: return {true, 2};
    case 5: return {true, 3};
    case 6: return {false, 1};
    case 7: return {true, 1};
    case 8: return {false, 3};
    default: return {false, 0};
    }
}

PixelTurn PixelTurn::then_rotate(int quarter_turns) const
{
    const int q = ((quarter_turns % 4) + 4) % 4;
    return {mirror, (turns + q) % 4};
}

void copy_turned(const QImage& src, PixelTurn turn, QImage& dst, QPoint at)
{
    // Destination coordinates as an integer affine map of source ones:
    // X = ax*x + bx*y + cx, Y = ay*x + by*y + cy.
    int64_t ax = 1, bx = 0, cx = 0, ay = 0, by = 1, cy = 0;
    int64_t w = src.width(), h = src.height();
    if (turn.mirror) {
        ax = -ax; bx = -bx; cx = (w - 1) - cx;
    }
    for (int t = 0; t < turn.turns; ++t) {
        // One clockwise turn of a w x h image: (x, y) -> (h - 1 - y, x).
        const int64_t nax = -ay, nbx = -by, ncx = (h - 1) - cy;
        ay = ax; by = bx; cy = cx;
        ax = nax; bx = nbx; cx = ncx;
        std::swap(w, h);
    }

    // Tiles keep both the reads and the scattered writes in cache.
    constexpr int kTile = 64;
    const auto* sbits = src.constBits();
    const qsizetype sstride = src.bytesPerLine();
    uchar* dbits = dst.bits();
    const qsizetype dstride = dst.bytesPerLine();
    for (int ty = 0; ty < src.height(); ty += kTile) {
        const int y1 = std::min(ty + kTile, src.height());
        for (int tx = 0; tx < src.width(); tx += kTile) {
            const int x1 = std::min(tx + kTile, src.width());
            for (int y = ty; y < y1; ++y) {
                const auto* row = reinterpret_cast<const quint32*>(sbits + y * sstride);
                for (int x = tx; x < x1; ++x) {
                    const int64_t X = ax * x + bx * y + cx + at.x();
                    const int64_t Y = ay * x + by * y + cy + at.y();
                    reinterpret_cast<quint32*>(dbits + Y * dstride)[X] = row[x];
                }
            }
        }
    }
}

} // namespace Function

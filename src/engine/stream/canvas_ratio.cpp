#include "engine/stream/canvas_ratio.h"

#include <QPoint>

#include <algorithm>
#include <cstdint>

namespace Function {

namespace {

// a * b / c rounded to the nearest integer, halves up; all positive.
int64_t scaled_round(int64_t a, int64_t b, int64_t c) { return (2 * a * b + c) / (2 * c); }

} // namespace

QSize padded_to_ratio(QSize frame, QSize ratio)
{
    if (ratio.width() <= 0 || ratio.height() <= 0 || frame.isEmpty())
        return frame;
    const int64_t w = frame.width(), h = frame.height();
    // Wider than the ratio: the height grows; otherwise the width.
    if (w * ratio.height() >= h * ratio.width())
        return QSize(frame.width(), int(std::max(h, scaled_round(w, ratio.height(), ratio.width()))));
    return QSize(int(std::max(w, scaled_round(h, ratio.width(), ratio.height()))), frame.height());
}

QPoint centred_offset(QSize frame, QSize canvas)
{
    return QPoint((canvas.width() - frame.width()) / 2, (canvas.height() - frame.height()) / 2);
}

QSize scaled_to_long_edge(QSize frame, int long_edge)
{
    const int64_t w = frame.width(), h = frame.height();
    if (long_edge <= 0 || frame.isEmpty() || std::max(w, h) <= long_edge)
        return frame;
    if (w >= h)
        return QSize(long_edge, int(std::max<int64_t>(1, scaled_round(h, long_edge, w))));
    return QSize(int(std::max<int64_t>(1, scaled_round(w, long_edge, h))), long_edge);
}

} // namespace Function

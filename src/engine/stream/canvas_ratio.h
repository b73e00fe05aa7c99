#pragma once

#include <QPoint>
#include <QSize>

namespace Function {

// The sizes a frame is given for a feed. Both are pure arithmetic, shared
// by the render, its memory estimate and the page's preview.

// The smallest canvas of `ratio` (width:height) that holds `frame`: the
// side the ratio leaves too short is widened, rounded to the nearest
// pixel, so the canvas is within half a pixel of the ratio (exactly it
// where the product is whole). An empty or invalid ratio leaves the frame.
QSize padded_to_ratio(QSize frame, QSize ratio);

// Where a frame of `frame` pixels stands, centred, on the padded `canvas`.
QPoint centred_offset(QSize frame, QSize canvas);

// `frame` scaled down so that its long side is `long_edge` pixels, the
// other side rounded to the nearest pixel (at least one). A frame whose
// long side is no larger, or a `long_edge` of 0, stays as it is.
QSize scaled_to_long_edge(QSize frame, int long_edge);

} // namespace Function

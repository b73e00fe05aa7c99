#pragma once

#include "engine/layout/border_layout.h"
#include "engine/render/frame_plan.h"
#include "engine/settings/frame_look.h"

#include <QSize>

namespace Function {

// Moves the whole frame of `lay` (photo, logo, the places of the lines)
// by `offset` onto a canvas of `canvas` pixels.
void move_frame(BorderLayout& lay, QPoint offset, QSize canvas);

// The frame of `plan` centred on a canvas padded to the look's ratio
// (padded_to_ratio), its marks moved with it. Returns the rows added.
int pad_to_ratio(FramePlan& plan, const FrameLook& look);

// The size a frame of `canvas` pixels is written at: the look's long edge
// (scaled_to_long_edge).
QSize output_size(QSize canvas, const FrameLook& look);

} // namespace Function

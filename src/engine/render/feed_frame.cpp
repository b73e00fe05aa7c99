/*
 * Pads a finished frame onto a canvas of the look's ratio. pad_to_ratio centres the frame on the
 * padded canvas, moving both layout and marks by one offset through move_frame. output_size gives
 * the scaled size written.
 */
#include "engine/render/feed_frame.h"

#include "engine/stream/canvas_ratio.h"

namespace Function {

void move_frame(BorderLayout& lay, QPoint offset, QSize canvas)
{
    lay.canvas = canvas;
    lay.cw = canvas.width();
    lay.ch = canvas.height();
    lay.photo_at += offset;
    lay.logo_at += offset;
    lay.xl += offset.x();
    lay.xc += offset.x();
    lay.left_x += offset.x();
    lay.yc += offset.y();
}

int pad_to_ratio(FramePlan& plan, const FrameLook& look)
{
    const QSize frame = plan.lay.canvas;
    const QSize canvas = padded_to_ratio(frame, look.ratio);
    // Already at the ratio: nothing moves, no rows added.
    if (canvas == frame)
        return 0;
    const QPoint offset = centred_offset(frame, canvas);
    move_frame(plan.lay, offset, canvas);
    plan.placed.marks.move_by(offset);
    return canvas.height() - frame.height();
}

QSize output_size(QSize canvas, const FrameLook& look)
{
    return scaled_to_long_edge(canvas, look.long_edge);
}

} // namespace Function

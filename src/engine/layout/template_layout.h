#pragma once

#include "engine/layout/frame_style.h"
#include "engine/layout/frame_template.h"

#include <memory>

namespace Function {

// A template of the "slots" layout as a style: its margins make the
// canvas, its lines are composed from the facts, the logo and the text
// sizes follow the strip's height, and each line too wide for its slot is
// set smaller alone. `id`, `name` and the origin are left to the caller.
FrameStyle slot_style(std::shared_ptr<const FrameTemplate> spec);

} // namespace Function

#include "engine/layout/strip_fit.h"

#include <algorithm>
#include <cstdint>

namespace Function {

StripFit fit_strip(int strip_top, int canvas_height, QRect ink, int margin)
{
    if (ink.isEmpty() || (ink.top() > strip_top && ink.bottom() < canvas_height - 1))
        return {canvas_height, 0};
    // In 64 bits: a wild middle spreads the rows far apart, and the caller
    // refuses the canvas that comes of it.
    const int64_t block = int64_t(ink.bottom()) - ink.top() + 1;
    const int64_t strip = std::max(int64_t(canvas_height) - strip_top, block + 2 * int64_t(margin));
    const int64_t top = strip_top + (strip - block) / 2;
    const auto clamp = [](int64_t v) {
        return int(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
    };
    return {clamp(strip_top + strip), clamp(top - ink.top())};
}

} // namespace Function

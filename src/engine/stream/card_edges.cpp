#include "engine/stream/card_edges.h"

#include <algorithm>
#include <cmath>

namespace Function {

namespace {

// The share of a Gaussian of `sigma` that falls inside [from, to], seen
// from the pixel centred at `at`: a box edge blurred along one axis. The
// blurred box is the product of two of these.
double blurred_box(double at, double from, double to, double sigma)
{
    if (sigma <= 0)
        return at >= from && at < to ? 1.0 : 0.0;
    const double k = 1.0 / (sigma * std::sqrt(2.0));
    return 0.5 * (std::erf((to - at) * k) - std::erf((from - at) * k));
}

std::vector<uint16_t> profile(int count, int from, int to, double sigma)
{
    std::vector<uint16_t> out(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out[size_t(i)] = uint16_t(
            std::lround(std::clamp(blurred_box(i + 0.5, from, to, sigma), 0.0, 1.0) * 65535));
    return out;
}

uint32_t darken(uint32_t p, int by) // by in 1/255
{
    const int keep = 255 - by;
    uint32_t out = 0xff000000u;
    for (int shift : {16, 8, 0})
        out |= uint32_t((int((p >> shift) & 0xff) * keep + 127) / 255) << shift;
    return out;
}

uint32_t over(uint32_t top, uint32_t under, int cover) // cover in 1/255
{
    uint32_t out = 0xff000000u;
    for (int shift : {16, 8, 0}) {
        const int t = int((top >> shift) & 0xff);
        const int u = int((under >> shift) & 0xff);
        out |= uint32_t((t * cover + u * (255 - cover) + 127) / 255) << shift;
    }
    return out;
}

} // namespace

CardEdges::CardEdges(QSize canvas, QRect photo, const CardLook& look)
    : canvas_(canvas), photo_(photo), opacity_(std::clamp(look.shadow_opacity, 0.0, 1.0))
{
    const int short_side = std::min(photo.width(), photo.height());
    exact_radius_ = std::clamp(look.corner_radius, 0.0, short_side / 2.0);
    radius_ = int(std::ceil(exact_radius_));
    if (opacity_ > 0) {
        const QRect cast = photo.translated(look.shadow_offset);
        const double sigma = std::max(look.shadow_radius, 0.0) / 2;
        shadow_x_ = profile(canvas.width(), cast.left(), cast.right() + 1, sigma);
        shadow_y_ = profile(canvas.height(), cast.top(), cast.bottom() + 1, sigma);
    }
}

int CardEdges::shadow(int x, int y) const
{
    if (shadow_x_.empty() || x < 0 || y < 0 || x >= canvas_.width() || y >= canvas_.height())
        return 0;
    const double share = double(shadow_x_[size_t(x)]) * shadow_y_[size_t(y)] / (65535.0 * 65535.0);
    return int(std::lround(share * opacity_ * 255));
}

int CardEdges::coverage(int x, int y) const
{
    if (!photo_.contains(x, y))
        return 0;
    if (radius_ == 0)
        return 255;
    const double r = exact_radius_;
    // The corner's circle centre, when (x, y) is in a corner's square.
    const double cx = x < photo_.left() + radius_ ? photo_.left() + r
        : x > photo_.right() - radius_            ? photo_.right() + 1 - r
                                                  : -1;
    const double cy = y < photo_.top() + radius_ ? photo_.top() + r
        : y > photo_.bottom() - radius_          ? photo_.bottom() + 1 - r
                                                 : -1;
    if (cx < 0 || cy < 0)
        return 255;
    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    return int(std::lround(std::clamp(r - d + 0.5, 0.0, 1.0) * 255));
}

void CardEdges::finish_row(int y, uint32_t* row, const uint32_t* backdrop) const
{
    const int w = canvas_.width();
    const bool in_photo_rows = y >= photo_.top() && y <= photo_.bottom();
    const int left = in_photo_rows ? std::clamp(photo_.left(), 0, w) : w;
    const int right = in_photo_rows ? std::clamp(photo_.right() + 1, 0, w) : w; // past the last
    const bool shaded = !shadow_y_.empty() && shadow_y_[size_t(y)] != 0;
    auto ground = [&](int x) { return shaded ? darken(backdrop[x], shadow(x, y)) : backdrop[x]; };
    for (int x = 0; x < left; ++x)
        row[x] = ground(x);
    for (int x = right; x < w; ++x)
        row[x] = ground(x);
    if (left >= right || radius_ == 0)
        return;
    // Only the rows within a corner's square have pixels to blend.
    if (y >= photo_.top() + radius_ && y <= photo_.bottom() - radius_)
        return;
    auto blend = [&](int x) {
        const int cover = coverage(x, y);
        if (cover < 255)
            row[x] = over(row[x], ground(x), cover);
    };
    const int left_end = std::min(photo_.left() + radius_, right);
    for (int x = left; x < left_end; ++x)
        blend(x);
    // A corner radius of half a narrow photo's width makes the two spans meet.
    for (int x = std::max(photo_.right() + 1 - radius_, left_end); x < right; ++x)
        blend(x);
}

} // namespace Function

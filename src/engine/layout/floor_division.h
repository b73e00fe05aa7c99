#pragma once

// Rounding as the layout's arithmetic needs it: truncation toward zero, and
// floor division of integers and of reals.

#include <cmath>
#include <cstdint>

namespace Function {

// Drops the fractional part toward zero.
inline int64_t trunc_int(double v)
{
    return static_cast<int64_t>(std::trunc(v));
}

// Floor division of integers (rounds toward negative infinity).
inline int64_t floor_div(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Floor division of reals, computed the careful way (fmod first) so that
// values a hair below a multiple land where exact arithmetic would put them.
inline double floor_div(double v, double w)
{
    double mod = std::fmod(v, w);
    double div = (v - mod) / w;
    if (mod != 0.0) {
        if ((w < 0) != (mod < 0))
            div -= 1.0;
    }
    if (div != 0.0) {
        double f = std::floor(div);
        if (div - f > 0.5)
            f += 1.0;
        return f;
    }
    return std::copysign(0.0, v / w);
}

} // namespace Function

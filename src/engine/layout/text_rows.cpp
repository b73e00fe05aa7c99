#include "engine/layout/text_rows.h"

#include "engine/layout/floor_division.h"

#include <algorithm>
#include <cmath>

namespace Function {

namespace {

// A quarter of the user's font size between the lines' ink reads as one
// block of two lines, not as two lines that run into each other.
constexpr double kGapPerFontPixel = 0.25;
constexpr int kMinGap = 2;

bool inked(const TextFont::Extent& e)
{
    return e.height > e.top;
}

// How many rows short of `gap` the closest pair is (0 or less: none is).
int64_t shortfall(const TextRows& r, std::initializer_list<StackedPair> pairs, int gap)
{
    int64_t worst = INT64_MIN;
    for (const StackedPair& p : pairs) {
        if (!inked(p.upper) || !inked(p.lower))
            continue;
        const int64_t blank = (int64_t(r.lower) + p.lower.top) - (int64_t(r.upper) + p.upper.height);
        worst = std::max(worst, int64_t(gap) - blank);
    }
    return worst;
}

} // namespace

int line_gap(int f)
{
    return std::max(kMinGap, int(std::lround(f * kGapPerFontPixel)));
}

TextRows spread_rows(double upper_at, double lower_at, int middle, std::initializer_list<StackedPair> pairs,
                     int gap)
{
    // The middle moves both rows: the rules' own formula at m = middle.
    const auto rows = [&](int64_t m) {
        return TextRows{int(trunc_int(upper_at - double(m))), int(trunc_int(lower_at + double(m)))};
    };
    int64_t m = middle;
    TextRows r = rows(m);
    int64_t short_by = shortfall(r, pairs, gap);
    if (short_by <= 0)
        return r;
    // Each step of m parts the rows by two pixels, give or take the
    // truncation; step on from the estimate until the gap is there.
    m += (short_by + 1) / 2;
    for (int step = 0; step < 8; ++step) {
        r = rows(m);
        short_by = shortfall(r, pairs, gap);
        if (short_by <= 0)
            break;
        m += (short_by + 1) / 2;
    }
    return r;
}

TextRows default_rows(const BorderLayout& l, int middle, const TextFont::Extent& first,
                      const TextFont::Extent& second)
{
    return spread_rows(l.logo_top(), l.logo_bottom() - second.height, middle, {{first, second}}, line_gap(l.f));
}

TextRows split_rows(const BorderLayout& l, int middle, const TextFont::Extent& info, const TextFont::Extent& time,
                    const TextFont::Extent& model, const TextFont::Extent& lens)
{
    return spread_rows(l.logo_top() - double(info.height) / 4, l.logo_bottom() - time.height, middle,
                       {{info, time}, {model, lens}}, line_gap(l.f));
}

} // namespace Function

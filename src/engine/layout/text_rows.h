#pragma once

#include "engine/layout/border_layout.h"
#include "engine/layout/text_font.h"

#include <initializer_list>

namespace Function {

// The y of the two rows of text in the strip (each the ascent line of the
// lines drawn there). The rows hang from the logo's top edge and stand on its
// bottom edge; where that would put a line on top of the one below it, both
// rows move apart by the same distance, so the block stays centred where the
// rules centre it and the lines keep at least line_gap() between their ink.
struct TextRows {
    int upper = 0;
    int lower = 0;
};

// Blank rows kept between the ink of two stacked lines, for the user's font
// at pixel size f.
int line_gap(int f);

// "默认": the first line over the second.
TextRows default_rows(const BorderLayout& l, int middle, const TextFont::Extent& first,
                      const TextFont::Extent& second);

// "Mi徕卡": info line over time line at the right, model line over lens line at
// the left, in the same two rows. The lower row's place comes from the time
// line's height, as the rules have it.
TextRows split_rows(const BorderLayout& l, int middle, const TextFont::Extent& info, const TextFont::Extent& time,
                    const TextFont::Extent& model, const TextFont::Extent& lens);

// A line of the upper row above the line of the lower row it could touch.
struct StackedPair {
    TextFont::Extent upper, lower;
};

// The rows at upper_at - m and lower_at + m (each truncated toward zero) for
// the smallest m >= middle at which every pair keeps `gap` blank rows
// between its lines' ink. Pairs with an empty line are ignored.
TextRows spread_rows(double upper_at, double lower_at, int middle, std::initializer_list<StackedPair> pairs,
                     int gap);

} // namespace Function

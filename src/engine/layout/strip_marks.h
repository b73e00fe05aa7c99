#pragma once

#include "engine/layout/border_layout.h"
#include "engine/layout/decorations.h"
#include "engine/layout/strip_fit.h"
#include "engine/layout/strip_logo.h"
#include "engine/layout/text_font.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace Function {

struct FrameStyle;

// The texts of the strip: two lines in "默认", four in "Mi徕卡".
struct StripLines {
    QString first, second; // default style
    QString info, time, model, lens; // split layout
    QStringList lines; // a template's, slot after slot
};

struct StripFonts {
    QColor colour;
    TextFont user;
    std::optional<TextFont> fixed_f2, fixed_f3; // split layout
    std::vector<TextFont> lines; // a template's, one per line
    std::vector<QColor> line_colours;
};

struct StripMarks {
    Decorations marks;
    StripFit fit; // the canvas's height and how far the marks moved
};

// The lines placed on the canvas of `lay` as the rules of `style` place
// them (in the fonts style.fonts gave), with `photo_height`
// H. Where a mark would leave the strip, the rules give way, and `lay` (the
// logo's box, the canvas's height) with it: a logo past the canvas's right
// edge shrinks; text wider than its room is set smaller; the strip grows to
// hold the marks' height. The logo itself is added by add_strip_logo().
StripMarks place_strip_marks(BorderLayout& lay, const FrameStyle& style, int photo_height,
                             const StripLines& lines, const StripFonts& fonts, int middle);

// The logo drawn into its box of `lay` and added to `marks`.
void add_strip_logo(Decorations& marks, const StripLogo& logo, const BorderLayout& lay);

// The logo drawn into `box`, painted in lay.logo_colour where that is set.
QImage logo_in_box(const StripLogo& logo, QSize box, const BorderLayout& lay);

} // namespace Function

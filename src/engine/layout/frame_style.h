#pragma once

#include "engine/layout/border_layout.h"
#include "engine/layout/decorations.h"
#include "engine/layout/strip_marks.h"
#include "engine/record/photo_record.h"
#include "engine/record/shot_date.h"

#include <QString>
#include <QStringList>

#include <span>

namespace Function {

// One frame style: all that sets it apart from the others. Every style is
// an entry of frame_styles(); the layout, the fonts and the drawing look
// their part up here, and the page and the command line list the entries.
struct FrameStyle {
    const char* id; // ASCII, for scripts: "default"
    const char* name; // shown to people, UTF-8: "默认"
    StyleGeometry geometry;
    // The texts of the strip from the photo's facts; `fallback` when its
    // make has no logo of its own and the fallback logo stands in. With
    // `tidy` (the record read in its tidy form), a fact whose value is
    // empty is left out of its line with its label.
    StripLines (*compose)(const PhotoRecord& record, const ShotDate& date, bool fallback, bool tidy);
    // `fonts` (the user's font at lay.f) with the other fonts its lines are
    // set in, from the data folder's fixed font at `fixed_font`.
    StripFonts (*fonts)(StripFonts fonts, const QString& fixed_font, const BorderLayout& lay);
    // The share of their size at which its lines fit their room (1: as
    // they are), keeping `margin` from the logo and the canvas's edges.
    double (*room_share)(const BorderLayout& lay, const StripLines& lines, const StripFonts& fonts,
                         int margin);
    // Its lines placed in their rows on the canvas of `lay`.
    void (*place)(Decorations& marks, const StripLines& lines, const StripFonts& fonts,
                  const BorderLayout& lay, int middle);

    QString display_name() const { return QString::fromUtf8(name); }
};

// Every style, in the order the page lists them; the first is the default.
std::span<const FrameStyle> frame_styles();

// The style whose display name or id is `name`; EngineError otherwise.
const FrameStyle& find_style(const QString& name);

// The display names, in table order.
QStringList style_names();

} // namespace Function

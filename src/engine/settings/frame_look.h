#pragma once

#include "engine/settings/render_defaults.h"

#include <QMap>
#include <QPointF>
#include <QSize>
#include <QString>

#include <optional>

namespace Function {

// What a framed photo looks like: every choice the page's controls and the
// command line's options make, in one value. A fresh one holds the
// defaults of render_defaults.h. A new choice is a field here, read by the
// builders (the command line's options, the page's controls) and used by the
// render; the calls in between pass the look whole.
struct FrameLook {
    // A style's display name ("默认", "Mi徕卡") or its id ("default", "split").
    QString style = render_default::style;
    QString font; // the user's font file
    int fontsize = render_default::fontsize;
    QString fontcolor = render_default::fontcolor;
    int logo_size = render_default::logo_size;
    int middle = render_default::middle; // moves the two rows of text apart
    int bottom_blank = render_default::bottom_blank;
    int horizontal_blank = render_default::horizontal_blank;
    int quality = render_default::quality;
    // Pixels per inch written into the output; none: the writer's default.
    std::optional<QPointF> dpi;
    int rotation = 0; // quarter turns clockwise, after the photo is upright
    // GPS entries left out (also when settings.json says "strip_gps").
    bool strip_gps = false;
    // The record is read in its tidy form (RecordForm::Tidy), and a fact
    // left empty there is left out of its line with its label.
    bool tidy_values = false;
    // The 35 mm equivalent focal length is printed in place of the focal
    // length where the photo gives it (FocalForm::Equivalent35mm).
    bool focal_35mm = false;
    // A PNG or SVG of the person's own drawn in the logo's place; empty:
    // the make's logo (or one from user_logo_folder()).
    QString logo;
    // For a feed: the canvas padded in its background to this width:height
    // (empty: as framed), then the whole scaled down to this long edge
    // (0: as framed).
    QSize ratio{0, 0};
    int long_edge = 0;
    // The person's texts by name ("film", "place"), or facts replaced for
    // this run ("lens"): with_texts().
    QMap<QString, QString> texts;
};

} // namespace Function

#include "engine/layout/strip_marks.h"

#include "engine/layout/floor_division.h"
#include "engine/layout/text_rows.h"

#include <algorithm>
#include <cmath>

namespace Function {

namespace {

void add_default_lines(Decorations& marks, const StripLines& l, const StripFonts& f,
                       const BorderLayout& lay, int middle)
{
    const TextFont::Extent e1 = f.user.measure(l.first);
    const TextFont::Extent e2 = f.user.measure(l.second);
    const TextRows rows = default_rows(lay, middle, e1, e2);
    marks.add_text(f.user, QPoint(int(trunc_int(lay.xc - e1.width / 2)), rows.upper), l.first,
                   f.colour);
    marks.add_text(f.user, QPoint(int(trunc_int(lay.xc - e2.width / 2)), rows.lower), l.second,
                   f.colour);
}

void add_split_lines(Decorations& marks, const StripLines& l, const StripFonts& f,
                     const BorderLayout& lay, int middle)
{
    const QColor grey(180, 180, 180);
    const TextFont::Extent ei = f.user.measure(l.info);
    const TextFont::Extent et = f.fixed_f2->measure(l.time);
    const TextRows rows = split_rows(lay, middle, ei, et, f.user.measure(l.model),
                                     f.fixed_f3->measure(l.lens));
    const int x = int(trunc_int(lay.xc - ei.width / 2));
    marks.add_text(f.user, QPoint(x, rows.upper), l.info, f.colour);
    marks.add_text(*f.fixed_f2, QPoint(x, rows.lower), l.time, grey);
    marks.add_text(f.user, QPoint(lay.left_x, rows.upper), l.model, f.colour);
    marks.add_text(*f.fixed_f3, QPoint(lay.left_x, rows.lower), l.lens, grey);
}

// The share of its size at which the widest text fits its room: 1 where
// it fits as it is. "默认": both lines, centred right of the logo. "Mi徕卡":
// the info line, centred right of the logo, and the time line that starts
// under it; the model and lens lines between the left block's x and the
// logo.
double room_share(const BorderLayout& lay, BorderStyle style, const StripLines& l,
                  const StripFonts& f, int margin)
{
    const double logo_right = lay.xl + double(lay.lw) * lay.s;
    double share = 1;
    const auto limit = [&share](double room, double need) {
        if (need > 0 && room < need)
            share = std::min(share, std::max(0.0, room / need));
    };
    if (style == BorderStyle::Default) {
        const double widest = std::max(f.user.measure(l.first).width, f.user.measure(l.second).width);
        limit(lay.cw - logo_right - 2.0 * margin, widest);
        return share;
    }
    const double wi = f.user.measure(l.info).width;
    const double wt = f.fixed_f2->measure(l.time).width;
    limit(2 * (lay.xc - logo_right - margin), wi);
    limit(lay.cw - margin - lay.xc, wt - wi / 2);
    limit(lay.xl - margin - lay.left_x,
          std::max(f.user.measure(l.model).width, f.fixed_f3->measure(l.lens).width));
    return share;
}

int scaled_size(int size, double share)
{
    const int smaller = int(std::floor(size * share));
    return smaller < size ? smaller : size - 1;
}

// The fonts, smaller where the text would not fit its room: all of them by
// the same share, so the lines keep their proportions. The widths do not
// follow the pixel size exactly; a few rounds settle it.
StripFonts fonts_in_room(const BorderLayout& lay, BorderStyle style, const StripLines& lines,
                         const StripFonts& fonts, int margin)
{
    StripFonts f = fonts;
    for (int round = 0; round < 16; ++round) {
        const double share = room_share(lay, style, lines, f, margin);
        if (share >= 1 || f.user.pixel_size() <= 0)
            break;
        f.user = f.user.at_size(std::max(0, scaled_size(f.user.pixel_size(), share)));
        if (f.fixed_f2)
            f.fixed_f2 = f.fixed_f2->at_size(
                std::max(0, scaled_size(f.fixed_f2->pixel_size(), share)));
        if (f.fixed_f3)
            f.fixed_f3 = f.fixed_f3->at_size(
                std::max(0, scaled_size(f.fixed_f3->pixel_size(), share)));
    }
    return f;
}

} // namespace

StripMarks place_strip_marks(BorderLayout& lay, BorderStyle style, int photo_height,
                             const StripLines& lines, const StripFonts& fonts, int middle)
{
    // The blank margin the marks keep from the photo and the canvas's edges,
    // where the rules have to give way: the lines' own gap.
    const int margin = line_gap(lay.f);
    fit_logo_width(lay, margin);
    StripMarks out;
    const StripFonts sized = fonts_in_room(lay, style, lines, fonts, margin);
    if (style == BorderStyle::Split)
        add_split_lines(out.marks, lines, sized, lay, middle);
    else
        add_default_lines(out.marks, lines, sized, lay, middle);
    QRect ink = out.marks.ink();
    if (!lay.logo_scaled.isEmpty())
        ink |= QRect(lay.logo_at, lay.logo_scaled);
    out.fit = fit_strip(lay.photo_at.y() + photo_height, lay.canvas.height(), ink, margin);
    lay.canvas.setHeight(out.fit.canvas_height);
    lay.logo_at.ry() += out.fit.shift;
    if (out.fit.shift != 0)
        out.marks.move_by(QPoint(0, out.fit.shift));
    return out;
}

void add_strip_logo(Decorations& marks, const QImage& logo, const BorderLayout& lay)
{
    if (lay.logo_scaled.isEmpty())
        return;
    marks.add_image(logo.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled(lay.logo_scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                    lay.logo_at);
}

} // namespace Function

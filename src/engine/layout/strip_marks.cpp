#include "engine/layout/strip_marks.h"

#include "engine/layout/frame_style.h"
#include "engine/layout/text_rows.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Function {

namespace {

int scaled_size(int size, double share)
{
    const int smaller = int(std::floor(size * share));
    return smaller < size ? smaller : size - 1;
}

// The fonts, smaller where the text would not fit its room: all of them by
// the same share, so the lines keep their proportions. The widths do not
// follow the pixel size exactly; a few rounds settle it.
StripFonts fonts_in_room(const BorderLayout& lay, const FrameStyle& style, const StripLines& lines,
                         const StripFonts& fonts, int margin)
{
    StripFonts f = fonts;
    for (int round = 0; round < 16; ++round) {
        const double share = style.room_share(lay, lines, f, margin);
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

StripMarks place_strip_marks(BorderLayout& lay, const FrameStyle& style, int photo_height,
                             const StripLines& lines, const StripFonts& fonts, int middle)
{
    // The blank margin the marks keep from the photo and the canvas's edges,
    // where the rules have to give way: the lines' own gap.
    const int margin = line_gap(lay.f);
    fit_logo_width(lay, margin);
    StripMarks out;
    const StripFonts sized = fonts_in_room(lay, style, lines, fonts, margin);
    style.place(out.marks, lines, sized, lay, middle);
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

void add_strip_logo(Decorations& marks, const StripLogo& logo, const BorderLayout& lay)
{
    if (lay.logo_scaled.isEmpty())
        return;
    marks.add_image(logo_in_box(logo, lay.logo_scaled, lay), lay.logo_at);
}

QImage logo_in_box(const StripLogo& logo, QSize box, const BorderLayout& lay)
{
    QImage image = logo.drawn(box);
    if (lay.logo_colour.isValid() && !image.isNull()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), lay.logo_colour);
    }
    return image;
}

} // namespace Function

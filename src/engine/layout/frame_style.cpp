#include "engine/layout/frame_style.h"

#include "engine/base/engine_error.h"
#include "engine/layout/floor_division.h"
#include "engine/layout/text_rows.h"

#include <algorithm>
#include <array>

namespace Function {

namespace {

// The lines of a make without a logo of its own, under the fallback logo.
const QString kFallbackLine1 = QStringLiteral(
    "Wish to be companion to form important moments in your life.");
const QString kFallbackLine2 = QStringLiteral(" Always With you.");

// The share of `need` that `room` holds: 1 when it holds it whole.
double fits(double room, double need)
{
    return need > 0 && room < need ? std::max(0.0, room / need) : 1;
}

double logo_right(const BorderLayout& lay) { return lay.xl + double(lay.lw) * lay.s; }

// One fact in a line: its text, label included, and its value alone.
struct Item {
    QString text;
    QString value;
};

// The items joined by `gap`; with `tidy`, those with an empty value are
// left out, so that no label stands alone.
QString joined(std::initializer_list<Item> items, const QString& gap, bool tidy)
{
    QStringList kept;
    for (const Item& item : items)
        if (!tidy || !item.value.isEmpty())
            kept << item.text;
    return kept.join(gap);
}

// "默认": the model and lens over the exposure and date, both centred right
// of the logo, in the user's font.

StripLines default_lines(const PhotoRecord& r, const ShotDate& date, bool fallback, bool tidy)
{
    StripLines l;
    if (fallback) {
        l.first = kFallbackLine1;
        l.second = kFallbackLine2;
        return l;
    }
    const QString model = r.value(key::model), lens = r.value(key::lens);
    l.first = joined({{model, model}, {lens, lens}}, QStringLiteral("   "), tidy);
    const QString aperture = r.value(key::aperture), exposure = r.value(key::exposure),
                  iso = r.value(key::iso), focal = r.value(key::focal), day = date.date_text();
    l.second = joined({{QStringLiteral("光圈:f") + aperture, aperture},
                       {QStringLiteral("快门:") + exposure + QStringLiteral("S"), exposure},
                       {QStringLiteral("ISO:") + iso, iso},
                       {QStringLiteral("焦距:") + focal, focal},
                       {QStringLiteral("时间:") + day, day}},
                      QStringLiteral("  "), tidy);
    return l;
}

StripFonts default_fonts(StripFonts f, const QString&, const BorderLayout&) { return f; }

double default_share(const BorderLayout& lay, const StripLines& l, const StripFonts& f, int margin)
{
    const double widest = std::max(f.user.measure(l.first).width, f.user.measure(l.second).width);
    return fits(lay.cw - logo_right(lay) - 2.0 * margin, widest);
}

void default_place(Decorations& marks, const StripLines& l, const StripFonts& f,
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

// "Mi徕卡": the exposure over the date and artist right of the logo, the
// model over the lens at the left; the lower lines in the fixed font, grey.

StripLines split_lines(const PhotoRecord& r, const ShotDate& date, bool fallback, bool tidy)
{
    StripLines l;
    if (fallback && r.value(key::model).isEmpty()) {
        l.lens = kFallbackLine2;
        return l;
    }
    const QString aperture = r.value(key::aperture), exposure = r.value(key::exposure),
                  iso = r.value(key::iso), focal = r.value(key::focal);
    // A speed reads as one ("1/250"); seconds need their unit ("2s").
    const bool seconds = tidy && !exposure.isEmpty() && !exposure.contains(u'/');
    l.info = joined({{QStringLiteral("f/") + aperture, aperture},
                     {seconds ? exposure + u's' : exposure, exposure},
                     {QStringLiteral("ISO") + iso, iso},
                     {focal + QStringLiteral("mm"), focal}},
                    QStringLiteral("  "), tidy);
    const QString when = date.date_time_text(), artist = r.value(key::artist);
    l.time = joined({{when, when}, {artist, artist}}, QStringLiteral("  "), tidy);
    l.model = r.value(key::model);
    l.lens = r.value(key::lens);
    return l;
}

StripFonts split_fonts(StripFonts f, const QString& fixed_font, const BorderLayout& lay)
{
    f.fixed_f2 = TextFont::load(fixed_font, lay.f2);
    f.fixed_f3 = f.fixed_f2->at_size(lay.f3);
    return f;
}

// The info line centred right of the logo, the time line that starts under
// it, and the model and lens lines between the left block's x and the logo.
double split_share(const BorderLayout& lay, const StripLines& l, const StripFonts& f, int margin)
{
    const double wi = f.user.measure(l.info).width;
    const double wt = f.fixed_f2->measure(l.time).width;
    return std::min(
        {fits(2 * (lay.xc - logo_right(lay) - margin), wi),
         fits(lay.cw - margin - lay.xc, wt - wi / 2),
         fits(lay.xl - margin - lay.left_x,
              std::max(f.user.measure(l.model).width, f.fixed_f3->measure(l.lens).width))});
}

void split_place(Decorations& marks, const StripLines& l, const StripFonts& f,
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

const std::array<FrameStyle, 2> kStyles{{
    {"default", "默认",
     StyleGeometry{.strip_landscape = 0.2,
                   .strip_portrait = 0.16,
                   .logo_scale = 1,
                   .logo_left = 0.09,
                   .left_block = 0.06},
     default_lines, default_fonts, default_share, default_place},
    {"split", "Mi徕卡",
     StyleGeometry{.strip_landscape = 0.16,
                   .strip_portrait = 0.14,
                   .logo_scale = 0.6,
                   .logo_left = 0.55,
                   .left_block = 0.06},
     split_lines, split_fonts, split_share, split_place},
}};

} // namespace

StyleGeometry default_style_geometry() { return kStyles.front().geometry; }

std::span<const FrameStyle> frame_styles() { return kStyles; }

const FrameStyle& find_style(const QString& name)
{
    for (const FrameStyle& s : kStyles)
        if (name == s.display_name() || name == QLatin1String(s.id))
            return s;
    throw EngineError(QStringLiteral("unknown border style \"%1\"").arg(name));
}

QStringList style_names()
{
    QStringList names;
    for (const FrameStyle& s : kStyles)
        names << s.display_name();
    return names;
}

} // namespace Function

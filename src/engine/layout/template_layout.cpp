/*
 * Turns a "slots" FrameTemplate into a FrameStyle whose callbacks share the one template. layout()
 * builds the canvas, the strip's room and the logo's first box from the margins and the run's
 * parameters. fonts() gives each line a face sized against lay.f, so it needs layout's result.
 * compose() fills the lines and place() sets them. compose(), fonts() and place() all walk slots
 * then lines in the same order, and place() pairs texts with fonts by that running index.
 */
#include "engine/layout/template_layout.h"

#include "engine/layout/fact_format.h"
#include "engine/layout/floor_division.h"
#include "engine/layout/text_rows.h"
#include "engine/record/photo_facts.h"

#include <algorithm>
#include <cmath>

namespace Function {

namespace {

// Blank space between the logo and a slot, and between slots, per strip
// height.
constexpr double kGapShare = 0.08;

// The largest line size in the template; 0 when it has no lines, and fonts() then gives every line
// size 0.
double largest_size(const FrameTemplate& t)
{
    double most = 0;
    for (const TemplateSlot& s : t.text_slots)
        for (const TemplateLine& l : s.lines)
            most = std::max(most, l.size);
    return most;
}

StripLines compose(const FrameTemplate& t, const PhotoRecord& r)
{
    const PhotoFacts facts = photo_facts(r, std::nullopt);
    // A text of one's own, or a fact replaced for this run, stands in the
    // record under its own key (with_texts()); the facts give the rest.
    const FactValue value = [&](const QString& key) {
        const QString own = r.value(key);
        if (!own.isEmpty())
            return own;
        for (const auto& [k, v] : facts)
            if (k == key)
                return v;
        return QString();
    };
    StripLines out;
    for (const TemplateSlot& s : t.text_slots)
        for (const TemplateLine& l : s.lines)
            out.lines << fill_line(l.items, l.separator, value);
    return out;
}

BorderLayout layout(const FrameTemplate& t, const LayoutParams& p, QSize logo)
{
    // u is the photo's shorter side, and the blank parameters become multipliers (99 gives 1.0).
    // For example, a 6000 x 4000 photo with t.bottom 0.25 and bottom_blank 99 gives a 1000-row
    // strip; the top margin follows no parameter.
    const double u = std::min(p.width, p.height);
    const double side = (p.horizontal_blank + 1) / 100.0, strip = (p.bottom_blank + 1) / 100.0;
    const int64_t left = std::llround(t.left * u * side), right = std::llround(t.right * u * side);
    const int64_t top = std::llround(t.top * u), bottom = std::llround(t.bottom * u * strip);
    BorderLayout l;
    l.cw = double(left + p.width + right);
    l.ch = double(top + p.height + bottom);
    // The canvas is clamped to int, while cw and ch keep the unclamped sum.
    l.canvas = QSize(int(std::min<int64_t>(int64_t(l.cw), INT32_MAX)),
                     int(std::min<int64_t>(int64_t(l.ch), INT32_MAX)));
    l.photo_at = QPoint(int(left), int(top));
    l.strip_room = QRect(int(left), int(top + p.height), p.width, int(bottom));
    l.yc = double(top + p.height) + double(bottom) / 2;
    l.xc = double(left) + p.width / 2.0;
    // The largest line's pixel size: size 0.3, a 1000-row strip and fontsize 99 give 300.
    l.f = int(std::llround(largest_size(t) * double(bottom) * (p.fontsize + 1) / 100));
    l.background = t.background.rgb();
    l.logo_colour = t.logo_colour;
    // s scales the logo's own height to its share of the strip: logo_height 0.4, a 1000-row strip,
    // logo_size 99 and lh 213 give s of about 1.878 and a 400-row box. It starts at the left,
    // centred on yc; place() moves it to its place.
    if (t.logo_place != LogoPlace::None && logo.height() > 0 && logo.width() > 0) {
        l.lw = logo.width();
        l.lh = logo.height();
        l.s = t.logo_height * double(bottom) * (p.logo_size + 1) / 100 / double(l.lh);
        l.xl = double(left);
        l.logo_scaled = QSize(int(trunc_int(double(l.lw) * l.s)), int(trunc_int(double(l.lh) * l.s)));
        l.logo_at = QPoint(int(left), int(trunc_int(l.yc - double(l.lh) * l.s / 2)));
    }
    return l;
}

StripFonts fonts(const FrameTemplate& t, StripFonts f, const QString& fixed_font,
                 const BorderLayout& lay)
{
    const double most = largest_size(t);
    std::optional<TextFont> fixed;
    for (const TemplateSlot& s : t.text_slots)
        for (const TemplateLine& l : s.lines) {
            // Each line's size is its share of the largest: size 0.15 beside 0.3 with lay.f 300
            // gives 150 px.
            const int px = most > 0 ? int(std::lround(l.size / most * lay.f)) : 0;
            if (l.font == QLatin1String("user")) {
                f.lines.push_back(f.user.at_size(px));
            } else if (l.font == QLatin1String("fixed")) {
                // The fixed face is loaded once, at the first fixed line's size; the other fixed
                // lines resize that copy.
                if (!fixed)
                    fixed = TextFont::load(fixed_font, px);
                f.lines.push_back(fixed->at_size(px));
            } else {
                f.lines.push_back(TextFont::load(l.font, px));
            }
            f.line_colours.push_back(l.colour.isValid() ? l.colour : f.colour);
        }
    return f;
}

// A line narrower than `room`: smaller alone where it is wider.
TextFont fitted(TextFont font, const QString& text, double room)
{
    // Measured width does not follow pixel size exactly, so up to 8 rounds scale by room over
    // width, at least one pixel a round. For example, 150 px measuring 1200 in a room of 1000
    // drops to 125.
    for (int round = 0; round < 8 && font.pixel_size() > 0; ++round) {
        const double width = font.measure(text).width;
        if (width <= room)
            break;
        const int smaller = int(std::floor(font.pixel_size() * std::max(0.0, room) / width));
        font = font.at_size(std::max(0, std::min(smaller, font.pixel_size() - 1)));
    }
    return font;
}

struct SetLine {
    TextFont font;
    QString text;
    QColor colour;
    TextFont::Extent e;
};

void place(const FrameTemplate& t, Decorations& marks, const StripLines& lines, const StripFonts& f,
           BorderLayout& lay, int middle)
{
    const QRect room = lay.strip_room;
    // At least two pixels; a 1000-row strip gives 80.
    const int gap = std::max(2, int(std::lround(kGapShare * room.height())));
    const QSize logo = lay.logo_scaled;
    const bool has_logo = !logo.isEmpty();
    const auto logo_y = [&] { return int(trunc_int(lay.yc - logo.height() / 2.0)); };
    // from and to bound the text horizontally; a logo at a side takes its width plus a gap from
    // that end.
    int64_t from = room.left(), to = int64_t(room.left()) + room.width();
    if (has_logo && t.logo_place == LogoPlace::Left) {
        lay.logo_at = QPoint(int(from), logo_y());
        from += logo.width() + gap;
    } else if (has_logo && t.logo_place == LogoPlace::Right) {
        lay.logo_at = QPoint(int(to - logo.width()), logo_y());
        to -= logo.width() + gap;
    }
    const bool stacked = has_logo && t.logo_place == LogoPlace::Center;

    // Each slot's lines as they are set, empty ones left out.
    std::vector<std::vector<SetLine>> set(t.text_slots.size());
    int present = 0;
    bool centre = false;
    size_t i = 0;
    // i counts every line, empty ones too, so it stays in step with lines.lines and f.lines; a
    // line without text or without a font is left out.
    for (size_t s = 0; s < t.text_slots.size(); ++s) {
        for (size_t k = 0; k < t.text_slots[s].lines.size(); ++k, ++i)
            if (i < size_t(lines.lines.size()) && i < f.lines.size() &&
                !lines.lines[qsizetype(i)].isEmpty())
                set[s].push_back({f.lines[i], lines.lines[qsizetype(i)], f.line_colours[i], {}});
        if (!set[s].empty()) {
            ++present;
            centre = centre || t.text_slots[s].place == SlotPlace::Center;
        }
    }
    // Side by side, each slot gets an equal share; a centred one beside
    // another gets the middle third, so that they never meet.
    const int cols = present + (stacked && !centre ? 1 : 0);
    // Two slots, one centred, give 3 columns. One slot and no logo gets the whole width. width
    // only bounds how wide a line may be: lines are still placed at from, to or mid.
    const int columns = (centre || stacked) && cols > 1 ? 3 : std::max(cols, 1);
    const double width = std::max<double>(0,
                                          double(to - from - int64_t(columns - 1) * gap) / columns);
    const double mid = double(from + to) / 2;

    for (size_t s = 0; s < t.text_slots.size(); ++s) {
        const SlotPlace where = t.text_slots[s].place;
        const bool with_logo = stacked && where == SlotPlace::Center;
        if (set[s].empty())
            continue;
        // The block's height is the logo and its gap, when stacked, plus each line's ink height
        // and the gaps between lines. A negative middle can shrink a gap only to zero.
        int64_t block = with_logo ? logo.height() + gap : 0;
        for (size_t k = 0; k < set[s].size(); ++k) {
            SetLine& l = set[s][k];
            l.font = fitted(l.font, l.text, width);
            l.e = l.font.measure(l.text);
            block += l.e.height - l.e.top;
            if (k + 1 < set[s].size())
                block += std::max(0, line_gap(l.font.pixel_size()) + middle);
        }
        // A block taller than the room starts above it; place_strip_marks then grows the strip to
        // hold it.
        int64_t y = room.top() + (int64_t(room.height()) - block) / 2;
        if (with_logo) {
            lay.logo_at = QPoint(int(trunc_int(mid - logo.width() / 2.0)), int(y));
            y += logo.height() + gap;
        }
        for (const SetLine& l : set[s]) {
            const double x = where == SlotPlace::Left ? double(from)
                : where == SlotPlace::Right           ? double(to) - l.e.width
                                                      : mid - l.e.width / 2;
            // Subtracting e.top puts the ink's top, not the ascent line, at y.
            marks.add_text(l.font, QPoint(int(trunc_int(x)), int(y - l.e.top)), l.text, l.colour);
            y += l.e.height - l.e.top + std::max(0, line_gap(l.font.pixel_size()) + middle);
        }
    }
    // A centred logo over no line stands alone in the middle of the strip.
    if (stacked && !centre)
        lay.logo_at = QPoint(int(trunc_int(mid - logo.width() / 2.0)), logo_y());
}

} // namespace

FrameStyle slot_style(std::shared_ptr<const FrameTemplate> spec)
{
    FrameStyle s{};
    s.geometry = default_style_geometry();
    // The lambdas hold the shared template, so it lives as long as any copy of the style; the date
    // and flag arguments are ignored.
    s.compose = [spec](const PhotoRecord& r, const ShotDate&, bool, bool) {
        return compose(*spec, r);
    };
    s.fonts = [spec](StripFonts f, const QString& fixed, const BorderLayout& lay) {
        return fonts(*spec, std::move(f), fixed, lay);
    };
    // A share of 1 stops place_strip_marks from shrinking every font together; each line shrinks
    // alone in fitted().
    s.room_share = [](const BorderLayout&, const StripLines&, const StripFonts&, int) { return 1.0; };
    s.place = [spec](Decorations& marks, const StripLines& l, const StripFonts& f,
                     BorderLayout& lay, int middle) { place(*spec, marks, l, f, lay, middle); };
    s.own_layout = [spec](const LayoutParams& p, QSize logo) { return layout(*spec, p, logo); };
    s.texts = spec->texts;
    return s;
}

} // namespace Function

#include "engine/render/frame_plan.h"

#include "engine/base/engine_error.h"
#include "engine/layout/text_font.h"
#include "engine/record/make_dict.h"
#include "engine/record/shot_date.h"
#include "engine/render/logo_choice.h"
#include "engine/settings/user_logos.h"

#include <QColor>

#include <algorithm>
#include <cstdint>

namespace Function {

namespace {

// Larger canvases are refused before any allocation: 4 GB of pixels.
constexpr int64_t kMaxCanvasPixels = int64_t(1) << 30;
constexpr int kMaxJpegSide = 65500;

struct Chosen {
    StripLogo logo;
    StripLines lines;
};

Chosen choose_logo_and_lines(const DataRoot& data, const QHash<QString, QString>& table,
                             const PhotoRecord& r, const FrameStyle& style, const ShotDate& date,
                             bool tidy, const QString& own_logo)
{
    ChosenLogo chosen = choose_logo(data, table, r.value(key::make), own_logo, user_logo_folder());
    // The tidy form prints only what the photo says: no make and no logo of
    // one's own, no mark in the logo's place (held at the fallback's size,
    // so the layout stays).
    if (tidy && r.value(key::make).isEmpty() && own_logo.isEmpty()) {
        chosen.logo = StripLogo::blank(chosen.logo.size());
        chosen.fallback = false;
    }
    return Chosen{std::move(chosen.logo), style.compose(r, date, chosen.fallback, tidy)};
}

QColor parse_colour(const QString& text)
{
    const QColor c = QColor::fromString(text);
    if (!c.isValid())
        throw EngineError(QStringLiteral("font colour \"%1\" is not a colour").arg(text));
    return c;
}

} // namespace

void check_canvas_size(QSize canvas, const QString& file_path)
{
    if (canvas.width() > kMaxJpegSide || canvas.height() > kMaxJpegSide ||
        int64_t(canvas.width()) * canvas.height() > kMaxCanvasPixels)
        throw EngineError(QStringLiteral("%1: the framed photo (%2 x %3 pixels) is too large")
                              .arg(file_path)
                              .arg(canvas.width())
                              .arg(canvas.height()));
}

namespace {

// The layout, refused when the framed photo could not be held or written.
BorderLayout checked_layout(const FrameStyle& style, const LayoutParams& p, QSize logo,
                            const QString& file_path)
{
    const BorderLayout lay = style.layout(p, logo);
    // Values far outside the page's controls: a canvas without area, or text
    // and logo larger than the whole canvas, would only cost time and memory.
    if (lay.canvas.width() <= 0 || lay.canvas.height() <= 0)
        throw EngineError(QStringLiteral("%1: bottom blank %2 gives a canvas of %3 x %4 pixels")
                              .arg(file_path)
                              .arg(p.bottom_blank)
                              .arg(lay.canvas.width())
                              .arg(lay.canvas.height()));
    check_canvas_size(lay.canvas, file_path);
    const int canvas_side = std::max(lay.canvas.width(), lay.canvas.height());
    if (std::max({lay.f, lay.f2, lay.f3}) > canvas_side || lay.f < 0)
        throw EngineError(
            QStringLiteral("%1: font size %2 gives text of %3 pixels on a %4 x %5 canvas")
                .arg(file_path)
                .arg(p.fontsize)
                .arg(lay.f)
                .arg(lay.canvas.width())
                .arg(lay.canvas.height()));
    // A logo wider than the canvas is shrunk with the marks' placing.
    if (double(lay.lh) * lay.s > lay.canvas.height() || lay.lw < 0 || lay.lh < 0)
        throw EngineError(
            QStringLiteral("%1: logo size %2 gives a logo larger than the %3 x %4 canvas")
                .arg(file_path)
                .arg(p.logo_size)
                .arg(lay.canvas.width())
                .arg(lay.canvas.height()));
    return lay;
}

StripFonts load_fonts(const DataRoot& data, const QString& font_file, const QString& fontcolor,
                      const BorderLayout& lay, const FrameStyle& style)
{
    const QColor colour = parse_colour(fontcolor);
    return style.fonts(
        StripFonts{colour, TextFont::load(font_file, lay.f), std::nullopt, std::nullopt},
        data.fixed_font(), lay);
}

} // namespace

LayoutParams layout_params(const FrameLook& look, QSize photo, const FrameStyle& style)
{
    return LayoutParams{.width = photo.width(),
                        .height = photo.height(),
                        .bottom_blank = look.bottom_blank,
                        .horizontal_blank = look.horizontal_blank,
                        .logo_size = look.logo_size,
                        .fontsize = look.fontsize,
                        .geometry = style.geometry};
}

FramePlan plan_frame(const DataRoot& data, const QHash<QString, QString>& table,
                     const PhotoRecord& record, const FrameStyle& style, const LayoutParams& params,
                     const QString& font_file, const QString& fontcolor, int middle, bool tidy,
                     const QString& file_path, const QString& own_logo)
{
    // Only the tidy form frames a photo without a shooting time.
    const ShotDate date = tidy ? ShotDate::parse_or_unknown(record.value(key::datetime))
                               : ShotDate::parse(record.value(key::datetime));
    Chosen chosen = choose_logo_and_lines(data, table, record, style, date, tidy, own_logo);
    BorderLayout lay = checked_layout(style, params, chosen.logo.size(), file_path);
    StripMarks placed = place_strip_marks(lay, style, params.height, chosen.lines,
                                          load_fonts(data, font_file, fontcolor, lay, style), middle);
    return FramePlan{lay, std::move(placed), std::move(chosen.logo)};
}

} // namespace Function

#include "engine/render/frame_plan.h"

#include "engine/base/engine_error.h"
#include "engine/codec/logo_png.h"
#include "engine/layout/text_font.h"
#include "engine/record/make_dict.h"
#include "engine/record/shot_date.h"

#include <QColor>

#include <algorithm>
#include <cstdint>

namespace Function {

namespace {

// Larger canvases are refused before any allocation: 4 GB of pixels.
constexpr int64_t kMaxCanvasPixels = int64_t(1) << 30;
constexpr int kMaxJpegSide = 65500;

const QString kFallbackLogo = QStringLiteral("Koadk");
const QString kFallbackLine1 = QStringLiteral(
    "Wish to be companion to form important moments in your life.");
const QString kFallbackLine2 = QStringLiteral(" Always With you.");

// A null image when the file cannot be opened as an image, also when its
// header claims more pixels than a logo can need: that is refused before
// anything is inflated. PNG goes through libpng's quiet interface.
QImage open_logo(const QString& path, QString* error = nullptr)
{
    QString ignored;
    return read_logo_image(path, error ? error : &ignored);
}

struct Chosen {
    QImage logo;
    StripLines lines;
};

Chosen choose_logo_and_lines(const DataRoot& data, const QHash<QString, QString>& table,
                             const PhotoRecord& r, BorderStyle style, const ShotDate& date)
{
    Chosen c;
    if (const std::optional<QString> base = logo_for_make(table, r.value(key::make)))
        c.logo = open_logo(data.logo(*base));
    const bool fallback = c.logo.isNull();
    if (fallback) {
        QString why;
        c.logo = open_logo(data.logo(kFallbackLogo), &why);
        if (c.logo.isNull())
            throw EngineError(QStringLiteral("%1: cannot open the fallback logo: %2")
                                  .arg(data.logo(kFallbackLogo), why));
    }

    StripLines& l = c.lines;
    if (style == BorderStyle::Default) {
        if (fallback) {
            l.first = kFallbackLine1;
            l.second = kFallbackLine2;
        } else {
            l.first = r.value(key::model) + QStringLiteral("   ") + r.value(key::lens);
            l.second = QStringLiteral("光圈:f%1  快门:%2S  ISO:%3  焦距:%4  时间:%5")
                           .arg(r.value(key::aperture), r.value(key::exposure), r.value(key::iso),
                                r.value(key::focal), date.date_text());
        }
    } else if (fallback && r.value(key::model).isEmpty()) {
        l.lens = kFallbackLine2;
    } else {
        l.info = QStringLiteral("f/%1  %2  ISO%3  %4mm")
                     .arg(r.value(key::aperture), r.value(key::exposure), r.value(key::iso),
                          r.value(key::focal));
        l.time = date.date_time_text() + QStringLiteral("  ") + r.value(key::artist);
        l.model = r.value(key::model);
        l.lens = r.value(key::lens);
    }
    return c;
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
BorderLayout checked_layout(const LayoutParams& p, QSize logo, const QString& file_path)
{
    const BorderLayout lay = compute_layout(p, logo);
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
                      const BorderLayout& lay, BorderStyle style)
{
    const QColor colour = parse_colour(fontcolor);
    StripFonts f{colour, TextFont::load(font_file, lay.f), std::nullopt, std::nullopt};
    if (style == BorderStyle::Split) {
        f.fixed_f2 = TextFont::load(data.fixed_font(), lay.f2);
        f.fixed_f3 = f.fixed_f2->at_size(lay.f3);
    }
    return f;
}

} // namespace

FramePlan plan_frame(const DataRoot& data, const QHash<QString, QString>& table,
                     const PhotoRecord& record, const LayoutParams& params, const QString& font_file,
                     const QString& fontcolor, int middle, const QString& file_path)
{
    const ShotDate date = ShotDate::parse(record.value(key::datetime));
    Chosen chosen = choose_logo_and_lines(data, table, record, params.style, date);
    BorderLayout lay = checked_layout(params, chosen.logo.size(), file_path);
    StripMarks placed = place_strip_marks(lay, params.style, params.height, chosen.lines,
                                          load_fonts(data, font_file, fontcolor, lay, params.style),
                                          middle);
    return FramePlan{lay, std::move(placed), std::move(chosen.logo)};
}

} // namespace Function

/*
 * Renders one framed photo: a JPEG's pixels on a white canvas, with a logo and lines of shot
 * details in the margin. The result is written as a new JPEG carrying the source's EXIF, colour
 * profile and segments. image_borde checks settings, output path, layout, fonts and memory budget
 * before the canvas exists. It then decodes, composes, draws and encodes in that order, timing
 * each stage with lap. The layout from checked_layout decides the canvas size, where photo, logo
 * and text go, and the font sizes for every later step.
 */
#include "engine/image_borde.h"

#include "engine/border_layout.h"
#include "engine/engine_error.h"
#include "engine/exif_block.h"
#include "engine/gps_setting.h"
#include "engine/image_buffer.h"
#include "engine/input_limits.h"
#include "engine/jpeg_codec.h"
#include "engine/logo_png.h"
#include "engine/make_dict.h"
#include "engine/memory_budget.h"
#include "engine/output_path.h"
#include "engine/pixel_turn.h"
#include "engine/py_math.h"
#include "engine/shot_date.h"
#include "engine/text_font.h"
#include "engine/text_rows.h"
#include "engine/xmp_gps.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace Function {

namespace {

// Larger canvases are refused before any allocation: 4 GB of pixels.
constexpr int64_t kMaxCanvasPixels = int64_t(1) << 30;
// The canvas is written as a JPEG, and 65500 is the largest side libjpeg accepts.
constexpr int kMaxJpegSide = 65500;

// Used when the photo's make has no table entry or its logo cannot be opened.
const QString kFallbackLogo = QStringLiteral("Koadk");
const QString kFallbackLine1 = QStringLiteral("Wish to be companion to form important moments in your life.");
const QString kFallbackLine2 = QStringLiteral(" Always With you.");

// A null image when the file cannot be opened as an image, also when its
// header claims more pixels than a logo can need: that is refused before
// anything is inflated. PNG goes through libpng's quiet interface.
QImage open_logo(const QString& path, QString* error = nullptr)
{
    // A throwaway target, so read_logo_image always has somewhere to put its error.
    QString ignored;
    return read_logo_image(path, error ? error : &ignored);
}

// The default style fills first and second; the split style fills info, time, model and lens; the
// others stay empty.
struct Lines {
    QString first, second;       // default style
    QString info, time, model, lens; // split layout
};

struct Chosen {
    QImage logo;
    Lines lines;
};

Chosen choose_logo_and_lines(const DataRoot& data, const QHash<QString, QString>& table, const PhotoRecord& r, BorderStyle style,
                             const ShotDate& date)
{
    // The make looks up a logo name in table. No entry, or a logo that does not open, falls back
    // to the fallback logo, whose failure is the only error here. Falling back also changes the
    // text chosen below.
    Chosen c;
    const auto found = table.constFind(r.value(key::make));
    if (found != table.constEnd())
        c.logo = open_logo(data.logo(*found));
    const bool fallback = c.logo.isNull();
    if (fallback) {
        QString why;
        c.logo = open_logo(data.logo(kFallbackLogo), &why);
        if (c.logo.isNull())
            throw EngineError(
                QStringLiteral("%1: cannot open the fallback logo: %2").arg(data.logo(kFallbackLogo), why));
    }

    Lines& l = c.lines;
    if (style == BorderStyle::Default) {
        if (fallback) {
            l.first = kFallbackLine1;
            l.second = kFallbackLine2;
        } else {
            // Model and lens three spaces apart; the second line lists aperture, shutter, ISO,
            // focal length and date.
            l.first = r.value(key::model) + QStringLiteral("   ") + r.value(key::lens);
            l.second = QStringLiteral("光圈:f%1  快门:%2S  ISO:%3  焦距:%4  时间:%5")
                           .arg(r.value(key::aperture), r.value(key::exposure), r.value(key::iso),
                                r.value(key::focal), date.date_text());
        }
    } else if (fallback && r.value(key::model).isEmpty()) {
        // In the split style only a fallback with no model gets the fixed line, in the lens place;
        // a fallback with a model still shows the EXIF details.
        l.lens = kFallbackLine2;
    } else {
        l.info = QStringLiteral("f/%1  %2  ISO%3  %4mm")
                     .arg(r.value(key::aperture), r.value(key::exposure), r.value(key::iso), r.value(key::focal));
        l.time = date.date_time_text() + QStringLiteral("  ") + r.value(key::artist);
        l.model = r.value(key::model);
        l.lens = r.value(key::lens);
    }
    return c;
}

QColor parse_colour(const QString& text)
{
    // QColor::fromString takes colour names and hex forms such as "#rrggbb"; anything else is
    // refused rather than drawn in an invalid colour.
    const QColor c = QColor::fromString(text);
    if (!c.isValid())
        throw EngineError(QStringLiteral("font colour \"%1\" is not a colour").arg(text));
    return c;
}

// White everywhere but where the photo goes: the photo's pixels are written
// straight over their area afterwards.
void fill_margins(QImage& canvas, QRect photo)
{
    // photo arrives already clipped to the canvas. Rows above or below it are whitened whole; rows
    // across it only left and right of it. On a 100-pixel canvas with the photo in columns 10 to
    // 89, 40 bytes are set on each side. Every byte is 0xFF, opaque white in a 32-bit format.
    const qsizetype row_bytes = qsizetype(canvas.width()) * 4;
    for (int y = 0; y < canvas.height(); ++y) {
        uchar* row = canvas.scanLine(y);
        if (y < photo.top() || y > photo.bottom()) {
            std::memset(row, 0xFF, size_t(row_bytes));
            continue;
        }
        std::memset(row, 0xFF, size_t(photo.left()) * 4);
        const qsizetype right = qsizetype(photo.right() + 1) * 4;
        if (right < row_bytes)
            std::memset(row + right, 0xFF, size_t(row_bytes - right));
    }
}

// The layout, refused when the framed photo could not be held or written.
BorderLayout checked_layout(const LayoutParams& p, QSize logo, const QString& file_path)
{
    const BorderLayout lay = compute_layout(p, logo);
    // Values far outside the page's controls: a canvas without area, or text
    // and logo larger than the whole canvas, would only cost time and memory.
    if (lay.canvas.width() <= 0 || lay.canvas.height() <= 0)
        throw EngineError(QStringLiteral("%1: bottom blank %2 gives a canvas of %3 x %4 pixels")
                              .arg(file_path).arg(p.bottom_blank).arg(lay.canvas.width()).arg(lay.canvas.height()));
    // Keeps the canvas writable as JPEG and its pixels within kMaxCanvasPixels; the product is
    // taken in 64 bits, so it cannot overflow.
    if (lay.canvas.width() > kMaxJpegSide || lay.canvas.height() > kMaxJpegSide
        || int64_t(lay.canvas.width()) * lay.canvas.height() > kMaxCanvasPixels)
        throw EngineError(QStringLiteral("%1: the framed photo (%2 x %3 pixels) is too large")
                              .arg(file_path).arg(lay.canvas.width()).arg(lay.canvas.height()));
    const int canvas_side = std::max(lay.canvas.width(), lay.canvas.height());
    // Each font size must fit within the canvas's longer side, and the user font size cannot be
    // negative.
    if (std::max({lay.f, lay.f2, lay.f3}) > canvas_side || lay.f < 0)
        throw EngineError(QStringLiteral("%1: font size %2 gives text of %3 pixels on a %4 x %5 canvas")
                              .arg(file_path).arg(p.fontsize).arg(lay.f).arg(lay.canvas.width()).arg(lay.canvas.height()));
    // The logo's sides times its scale lay.s must fit the canvas, and neither side may be
    // negative.
    if (double(lay.lw) * lay.s > lay.canvas.width() || double(lay.lh) * lay.s > lay.canvas.height() || lay.lw < 0
        || lay.lh < 0)
        throw EngineError(QStringLiteral("%1: logo size %2 gives a logo larger than the %3 x %4 canvas")
                              .arg(file_path).arg(p.logo_size).arg(lay.canvas.width()).arg(lay.canvas.height()));
    return lay;
}

struct Fonts {
    QColor colour;
    TextFont user;
    std::optional<TextFont> fixed_f2, fixed_f3; // split layout
};

Fonts load_fonts(const DataRoot& data, const QString& font_file, const QString& fontcolor,
                 const BorderLayout& lay, BorderStyle style)
{
    const QColor colour = parse_colour(fontcolor);
    Fonts f{colour, TextFont::load(font_file, lay.f), std::nullopt, std::nullopt};
    // The split style draws its time and lens lines in the fixed font at two sizes; the default
    // style uses only the user's font.
    if (style == BorderStyle::Split) {
        f.fixed_f2 = TextFont::load(data.fixed_font(), lay.f2);
        f.fixed_f3 = f.fixed_f2->at_size(lay.f3);
    }
    return f;
}

// Refuses a render over the memory budget, then starts the decode: nothing
// full-size exists before the data has given its first rows.
void start_within_budget(const DataRoot& data, JpegReader& source, PixelTurn turn, const BorderLayout& lay,
                         QSize photo_size, const QString& file_path)
{
    const int64_t budget = read_memory_budget(data.settings());
    // straight means the photo can be decoded directly into the canvas, the same test
    // compose_photo makes. Only otherwise is a separate photo-sized buffer counted.
    const bool straight = turn.is_identity() && QRect(QPoint(), lay.canvas).contains(QRect(lay.photo_at, photo_size));
    // The reader is given the budget before it starts.
    source.set_memory_budget(budget);
    // The estimate counts 4 bytes per canvas pixel, the decoder's own bytes, 4 per photo pixel
    // when not straight, and 8 per pixel of the scaled logo. A render refused here has decoded
    // nothing, since start() comes after.
    check_memory_budget(file_path, int64_t(lay.canvas.width()) * lay.canvas.height() * 4 + source.decoder_bytes()
                            + (straight ? 0 : int64_t(photo_size.width()) * photo_size.height() * 4)
                            + int64_t(lay.logo_scaled.width()) * lay.logo_scaled.height() * 8, budget);
    source.start();
}

// A white canvas with the source's pixels, turned by `turn`, in place.
QImage compose_photo(JpegReader& source, PixelTurn turn, const BorderLayout& lay, QSize photo_size,
                     const QString& file_path)
{
    QImage canvas = allocate_image(lay.canvas);
    // A null canvas could not be allocated and is reported as an EngineError.
    if (canvas.isNull())
        throw EngineError(QStringLiteral("%1: not enough memory for a %2 x %3 canvas")
                              .arg(file_path).arg(lay.canvas.width()).arg(lay.canvas.height()));
    const QRect photo_rect(lay.photo_at, photo_size);
    // The photo's area is clipped first, so fill_margins never writes outside a row.
    fill_margins(canvas, photo_rect.intersected(canvas.rect()));
    // With no turn and the whole photo inside the canvas, the decoder writes rows straight into
    // the canvas, and no full-size copy of the photo exists.
    if (turn.is_identity() && canvas.rect().contains(photo_rect)) {
        source.decode_into(canvas, lay.photo_at);
    } else {
        const QImage pixels = source.decode();
        // A photo whose placement overruns the canvas (tiny photos) is
        // clipped like any paste would be.
        if (canvas.rect().contains(photo_rect)) {
            copy_turned(pixels, turn, canvas, lay.photo_at);
        } else {
            // The turned photo is built in its own buffer, then QPainter draws it, clipping
            // whatever falls outside the canvas.
            QImage turned = allocate_image(photo_size);
            if (turned.isNull())
                throw EngineError(QStringLiteral("%1: not enough memory").arg(file_path));
            copy_turned(pixels, turn, turned, QPoint(0, 0));
            QPainter(&canvas).drawImage(lay.photo_at, turned);
        }
    }
    return canvas;
}

void draw_logo(QPainter& painter, const QImage& logo, const BorderLayout& lay)
{
    // An empty scaled size means there is no logo to draw.
    if (lay.logo_scaled.isEmpty())
        return;
    // Converted to premultiplied ARGB, then scaled smoothly to the layout's size, ignoring the
    // logo's own aspect ratio.
    const QImage scaled = logo.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .scaled(lay.logo_scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(lay.logo_at, scaled);
}

void draw_default_lines(QPainter& painter, const Lines& l, const Fonts& f, const BorderLayout& lay, int middle)
{
    // Each line is centred on lay.xc, starting half its measured width to the left, truncated to
    // an integer; default_rows sets the two lines' heights from the measures and middle.
    const TextFont::Extent e1 = f.user.measure(l.first);
    const TextFont::Extent e2 = f.user.measure(l.second);
    const TextRows rows = default_rows(lay, middle, e1, e2);
    f.user.draw(painter, QPoint(int(trunc_int(lay.xc - e1.width / 2)), rows.upper), l.first, f.colour);
    f.user.draw(painter, QPoint(int(trunc_int(lay.xc - e2.width / 2)), rows.lower), l.second, f.colour);
}

void draw_split_lines(QPainter& painter, const Lines& l, const Fonts& f, const BorderLayout& lay, int middle)
{
    // The lower row on each side is drawn in this grey; the upper one in the user's colour.
    const QColor grey(180, 180, 180);
    const TextFont::Extent ei = f.user.measure(l.info);
    const TextFont::Extent et = f.fixed_f2->measure(l.time);
    const TextRows rows
        = split_rows(lay, middle, ei, et, f.user.measure(l.model), f.fixed_f3->measure(l.lens));
    // Info and time share one x, taken from the info line's width, so the time starts where the
    // info does; model and lens start at lay.left_x.
    const int x = int(trunc_int(lay.xc - ei.width / 2));
    f.user.draw(painter, QPoint(x, rows.upper), l.info, f.colour);
    f.fixed_f2->draw(painter, QPoint(x, rows.lower), l.time, grey);
    f.user.draw(painter, QPoint(lay.left_x, rows.upper), l.model, f.colour);
    f.fixed_f3->draw(painter, QPoint(lay.left_x, rows.lower), l.lens, grey);
}

// The source's EXIF block (marked, and upright when the pixels were
// turned) and colour profile go with the framed photo.
void write_output(const QImage& canvas, const QString& outputname, ExifBlock& exif, bool turned_upright,
                  bool strip_gps, const JpegReader& source, int quality, std::optional<QPointF> dpi)
{
    // Every EXIF change is made before serialize() below, or it would not reach the file.
    exif.mark_artist();
    if (turned_upright)
        exif.set_upright(canvas.size());
    if (strip_gps)
        exif.strip_gps();
    JpegWriteOptions out;
    out.quality = quality;
    if (dpi) {
        out.dpi_x = dpi->x();
        out.dpi_y = dpi->y();
    }
    out.exif = exif.serialize();
    out.icc = source.icc();
    // With strip_gps, GPS is also removed from the XMP in the carried segments, not only from
    // EXIF.
    out.segments = strip_gps ? without_xmp_gps(source.carried()) : source.carried();
    write_jpeg(canvas, outputname, out);
}

double lap(QElapsedTimer& t)
{
    // Milliseconds since the last restart, then a restart, so successive calls time successive
    // stages.
    const double ms = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    return ms;
}

} // namespace

void image_borde(const DataRoot& data, const QString& file_path, const PhotoRecord& exif_dict, int quality,
                 const QString& font_file, int fontsize, const QString& fontcolor, int logo_size, int middle,
                 const QString& outputname, int bottom_blank, int horizontal_blank, const QString& style,
                 int rotatecount, std::optional<QPointF> dpi, RenderTimings* timings, bool strip_gps)
{
    QElapsedTimer all, stage;
    all.start();
    stage.start();
    RenderTimings t;

    // Everything that can be refused is checked before the canvas exists.
    const QHash<QString, QString> table = read_make_dict(data.settings());
    // The setting can only add GPS stripping; it never cancels a caller's request.
    strip_gps = strip_gps || read_strip_gps(data.settings());
    const BorderStyle st = parse_style(style);
    // The output path is checked before the source is opened, so a refused path costs no decode.
    check_output_path(file_path, outputname);

    JpegReader source(file_path);
    ExifBlock exif(source.exif(), file_path);
    const int orientation = exif.orientation();
    // The EXIF orientation's turn is followed by rotatecount further rotations; photo_size is the
    // source's size after both.
    const PixelTurn turn = PixelTurn::from_orientation(orientation).then_rotate(rotatecount);
    const QSize photo_size = turn.apply(source.size());

    const ShotDate date = ShotDate::parse(exif_dict.value(key::datetime));
    const Chosen chosen = choose_logo_and_lines(data, table, exif_dict, st, date);
    const BorderLayout lay = checked_layout(LayoutParams{.width = photo_size.width(),
                                                         .height = photo_size.height(),
                                                         .bottom_blank = bottom_blank,
                                                         .horizontal_blank = horizontal_blank,
                                                         .logo_size = logo_size,
                                                         .fontsize = fontsize,
                                                         .style = st},
                                            chosen.logo.size(), file_path);
    // Fonts are loaded after the layout, because their sizes come from it.
    const Fonts fonts = load_fonts(data, font_file, fontcolor, lay, st);

    // Nothing full-size has been allocated before this point.
    start_within_budget(data, source, turn, lay, photo_size, file_path);
    QImage canvas = compose_photo(source, turn, lay, photo_size, file_path);
    // The decode time includes the budget check and composing the photo onto the canvas.
    t.decode = lap(stage);

    QPainter painter(&canvas);
    draw_logo(painter, chosen.logo, lay);
    t.compose = lap(stage);
    if (st == BorderStyle::Default)
        draw_default_lines(painter, chosen.lines, fonts, lay, middle);
    else
        draw_split_lines(painter, chosen.lines, fonts, lay, middle);
    // The painter is ended before the canvas is encoded, so every drawn pixel is in it.
    painter.end();
    t.text = lap(stage);

    // An orientation other than 1 means the pixels were turned from how the source stored them, so
    // write_output sets the EXIF upright.
    write_output(canvas, outputname, exif, orientation != 1, strip_gps, source, quality, dpi);
    t.encode = lap(stage);
    t.total = double(all.nsecsElapsed()) / 1e6;
    // timings may be null; the stage times are copied out only when asked for.
    if (timings)
        *timings = t;
}

} // namespace Function
